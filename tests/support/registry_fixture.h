#pragma once

#include "app/service_registry.h"
#include "support/database_fixture.h"

#include <memory>

// A real database with the service registry over it, created on first use and gone before the
// database closes.
class RegistryFixture : public DatabaseFixture
{
protected:
    ServiceRegistry &registry()
    {
        if (!m_registry)
            m_registry = std::make_unique<ServiceRegistry>(
                &database(), documentsDir() + QStringLiteral("/tema.txt"));
        return *m_registry;
    }

    void TearDown() override { m_registry.reset(); }

private:
    std::unique_ptr<ServiceRegistry> m_registry;
};
