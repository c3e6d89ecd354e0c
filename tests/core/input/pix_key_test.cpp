/*
 * Runs PixKey::read over tables of typed text and checks the kind, stored form and message it
 * returns, then checks how PixKey::display writes a stored key. A reading has three outcomes here:
 * a valid key with a stored form, a refused one with a message, and blank input with neither. The
 * stored form links the two functions: display is given it, and it must also read back unchanged.
 */
#include "core/input/pix_key.h"

#include <gtest/gtest.h>

using Kind = PixKey::Kind;

TEST(PixKeyTest, EachKindIsToldFromItsShapeAndStoredAsPayloadsCarryIt)
{
    // Eleven digits can be a CPF or a mobile number, and the check digits decide: 52998224725 ends
    // in the right pair, 25, and stays a CPF, while 11912345678 does not and becomes
    // +5511912345678. The country code is added where the typed number lacks it and is not doubled
    // in 5511912345678.
    const struct
    {
        const char *typed;
        Kind kind;
        const char *stored;
    } cases[] = {
        {"529.982.247-25", Kind::Cpf, "52998224725"},
        {"52998224725", Kind::Cpf, "52998224725"},
        {"11.222.333/0001-81", Kind::Cnpj, "11222333000181"},
        {"12.abc.345/01de-35", Kind::Cnpj, "12ABC34501DE35"},
        {"  Financeiro@Loja.COM.br ", Kind::Email, "financeiro@loja.com.br"},
        {"+55 11 91234-5678", Kind::Phone, "+5511912345678"},
        {"(11) 91234-5678", Kind::Phone, "+5511912345678"},
        {"(21) 3456-7890", Kind::Phone, "+552134567890"},
        {"11912345678", Kind::Phone, "+5511912345678"}, // not a valid CPF: a mobile number
        {"5511912345678", Kind::Phone, "+5511912345678"},
        {"123E4567-E12B-12D1-A456-426655440000", Kind::Random, "123e4567-e12b-12d1-a456-426655440000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const PixKey::Reading reading = PixKey::read(QString::fromUtf8(c.typed));
        EXPECT_TRUE(reading.valid()) << reading.message.toStdString();
        EXPECT_EQ(reading.kind, c.kind);
        EXPECT_EQ(reading.stored, QString::fromUtf8(c.stored));
        // The stored form reads back as itself.
        EXPECT_EQ(PixKey::read(reading.stored), reading);
    }
}

TEST(PixKeyTest, AnInvalidKeySaysWhatIsWrongForItsKind)
{
    // A refused key still reports the kind it resembles, and that kind picks the message.
    // 111.111.111-11 satisfies the check-digit sums and is refused all the same. The "#" in the
    // last row keeps eleven valid CPF digits from being a key: stray characters are not simply
    // dropped.
    const struct
    {
        const char *typed;
        Kind kind;
        QString message;
    } cases[] = {
        {"529.982.247-26", Kind::Cpf, PixKey::cpfMessage},
        {"111.111.111-11", Kind::Cpf, PixKey::cpfMessage},
        {"11.222.333/0001-82", Kind::Cnpj, PixKey::cnpjMessage},
        {"12.ABC.345/01DE-36", Kind::Cnpj, PixKey::cnpjMessage},
        {"loja@", Kind::Email, PixKey::emailMessage},
        {"loja@com", Kind::Email, PixKey::emailMessage},
        {"a..b@loja.com", Kind::Email, PixKey::emailMessage},
        {"joão@loja.com.br", Kind::Email, PixKey::emailMessage},
        {"+55 11 1234", Kind::Phone, PixKey::phoneMessage},
        {"+55 01 91234-5678", Kind::Phone, PixKey::phoneMessage},
        {"(11) 81234-56789", Kind::Phone, PixKey::phoneMessage},
        {"123e4567-e12b-12d1-a456-42665544000g", Kind::Random, PixKey::randomMessage},
        {"123e4567-e12b-12d1-a456-4266554400", Kind::Random, PixKey::randomMessage},
        {"12345", Kind::None, PixKey::unknownMessage},
        {"chave qualquer", Kind::None, PixKey::unknownMessage},
        {"#52998224725", Kind::None, PixKey::unknownMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const PixKey::Reading reading = PixKey::read(QString::fromUtf8(c.typed));
        EXPECT_FALSE(reading.valid());
        EXPECT_EQ(reading.kind, c.kind);
        EXPECT_EQ(reading.message, c.message);
        EXPECT_TRUE(reading.stored.isEmpty());
    }
}

TEST(PixKeyTest, BlankIsNoKeyWithoutAMessage)
{
    for (const char *typed : {"", "   ", "\t\n"}) {
        const PixKey::Reading reading = PixKey::read(QString::fromUtf8(typed));
        EXPECT_EQ(reading.kind, Kind::None);
        // valid() is false here too, so an empty message alone does not mean a usable key.
        EXPECT_TRUE(reading.message.isEmpty());
        EXPECT_FALSE(reading.valid());
    }
}

TEST(PixKeyTest, TheStoredFormShowsMasked)
{
    EXPECT_EQ(PixKey::display(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(PixKey::display(QStringLiteral("12ABC34501DE35")), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(PixKey::display(QStringLiteral("+5511912345678")), QStringLiteral("+55 (11) 91234-5678"));
    EXPECT_EQ(PixKey::display(QStringLiteral("loja@x.com")), QStringLiteral("loja@x.com"));
}
