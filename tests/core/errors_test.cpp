#include "core/errors.h"

#include <gtest/gtest.h>

namespace {

std::exception_ptr thrown(auto &&error)
{
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

// What a screen shows for each kind of failure it catches.
TEST(FailureMessageTest, AFailureIsToldInTheUsersWordsWhateverItsKind)
{
    const QString context = QStringLiteral("Não foi possível salvar o recibo");
    const struct
    {
        std::exception_ptr failure;
        QString expected;
    } cases[] = {
        // Already written for the user: shown unchanged.
        {thrown(FormatException(QStringLiteral("Informe a data de emissão."))),
            QStringLiteral("Informe a data de emissão.")},
        {thrown(StateException(QStringLiteral("O banco ainda não foi inicializado."))),
            QStringLiteral("O banco ainda não foi inicializado.")},
        // A refused value by its rule, without the column's name.
        {thrown(ValidationException(
             QStringLiteral("valor"), QStringLiteral("O valor deve ser maior que zero."))),
            QStringLiteral("O valor deve ser maior que zero.")},
        // SQLite's own text, after what failed.
        {thrown(std::runtime_error("database or disk is full")),
            QStringLiteral("Não foi possível salvar o recibo: database or disk is full")},
        // Nothing more known.
        {thrown(42), QStringLiteral("Não foi possível salvar o recibo.")},
        {std::exception_ptr(), QStringLiteral("Não foi possível salvar o recibo.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureMessage(c.failure, context), c.expected);
}

} // namespace
