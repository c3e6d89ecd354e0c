#pragma once

#include "core/input/brazilian_masks.h"

#include <QString>
#include <QStringList>

// A client as a picker offers it: enough to tell two clients of the same name apart.
struct ClientChoice
{
    qint64 id = 0;
    QString name;
    // Stored forms: digits (or the letters and digits of an alphanumeric CNPJ); empty when absent.
    QString document;
    QString city;
    QString state;
    bool active = true;

    QString title() const { return name; }
    // "123.456.789-09 • Santos/SP", each part only when known; "Inativo" ends it for an inactive client.
    QString detail() const
    {
        QStringList parts;
        if (!document.isEmpty())
            parts << BrazilianMasks::document(document);
        const QString place
            = city.isEmpty() || state.isEmpty() ? city + state : city + QLatin1Char('/') + state;
        if (!place.isEmpty())
            parts << place;
        if (!active)
            parts << QStringLiteral("Inativo");
        return parts.join(QStringLiteral(" • "));
    }

    friend bool operator==(const ClientChoice &, const ClientChoice &) = default;
};
