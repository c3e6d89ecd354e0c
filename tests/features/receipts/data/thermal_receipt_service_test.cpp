/*
 * Prints stored receipts through ThermalReceiptService and compares the bytes sent with printouts
 * written by hand. Company, printer, preferences and receipt are rows in the fixture's database;
 * the service turns them into one stream and hands it to a channel, here one that records its
 * calls. Tests change those rows between prints on the same service and expect the next print to
 * follow them. Centring, wrapping and encoding are also checked on their own, and one test sends
 * through the real channel. Receipts take their date from the fixture's now, which the printouts
 * rely on.
 */
#include "core/errors.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/data/thermal_receipt_service.h"
#include "features/repository_fixture.h"
#include "support/printer_capture.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace {

// A channel that keeps every call instead of reaching a printer, or fails as told.
class RecordingChannel : public ThermalPrinterChannel
{
public:
    // One call as the service made it, with the two arguments the tests look at already taken out
    // of the map.
    struct Call
    {
        QString method;
        QString identifier;
        QByteArray bytes;
    };
    // Grows with each call, so a test that prints more than once clears it first; index 0 is then
    // the print at hand.
    std::vector<Call> calls;
    // Null means that the call succeeds.
    std::exception_ptr failure;

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override
    {
        // Recorded before the failure below is thrown, so a print that fails at the printer still
        // counts as one call.
        calls.push_back({method, arguments.value(QStringLiteral("identifier")).toString(),
            arguments.value(QStringLiteral("bytes")).toByteArray()});
        // For looking at what a test printed: VELMORA_THERMAL_DUMP_DIR keeps every stream sent, in
        // code page 850 (iconv -f CP850 shows it as the printer would).
        const QString dump = qEnvironmentVariable("VELMORA_THERMAL_DUMP_DIR");
        // Appended, because one test may print many times and all its streams go into the file
        // that bears its name. With the variable unset or empty nothing is written.
        if (!dump.isEmpty()) {
            const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
            QFile file(QStringLiteral("%1/%2.txt").arg(dump, QString::fromLatin1(test->name())));
            if (file.open(QIODevice::Append))
                file.write(calls.back().bytes + "\n<<<<<<<< end of printout >>>>>>>>\n\n");
        }
        // Thrown inside a coroutine, the exception is kept in the task and comes out where the
        // service awaits it, as a real printer failure would.
        if (failure)
            std::rethrow_exception(failure);
        co_return QVariant();
    }
};

// Gives a task without a result the value true once it has finished, so that awaitTask has
// something to return. The task is taken by value and so lives in this coroutine until the await
// is over; an exception from it passes through.
QCoro::Task<bool> _completed(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// The message of the failure of a print, or a description of what happened instead.
template <typename Expected> QString failure(QCoro::Task<void> &&task)
{
    try {
        awaitTask(_completed(std::move(task)));
    } catch (const Expected &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("<other failure: %1>").arg(QString::fromUtf8(e.what()));
    }
    return QStringLiteral("<no failure>");
}

// The hand-written printouts of the small receipt below, line by line, in code page 850
// (\x82 é, \x87 ç, \xc6 ã, \xa3 ú, \xa7 º). Every line is followed by a line feed in the stream.
const std::map<std::pair<std::string, int>, std::vector<QByteArray>> kPrintouts = {
    {{"tressa", 32},
        {"         Oficina do Z\x82", "        RECIBO N\xa7 000001", "================================",
            "CLIENTE: Concei\x87\xc6o Ara\xa3jo", "CPF/CNPJ: 123.456.789-09", "ENDERECO: Rua A, 10",
            "--------------------------------", "         VALOR: R$ 1,00", "POR EXTENSO: *** Um real ***",
            "REFERENTE A: Conserto do port\xc6o\nda garagem", "DATA: 14/03/2025", "OBS: Pago em dinheiro",
            "--------------------------------", "    Emitente: Oficina do Z\x82", "", ""}},
    {{"tressa", 48},
        {"                 Oficina do Z\x82", "                RECIBO N\xa7 000001",
            "================================================", "CLIENTE: Concei\x87\xc6o Ara\xa3jo",
            "CPF/CNPJ: 123.456.789-09", "ENDERECO: Rua A, 10",
            "------------------------------------------------", "                 VALOR: R$ 1,00",
            "POR EXTENSO: *** Um real ***", "REFERENTE A: Conserto do port\xc6o da garagem",
            "DATA: 14/03/2025", "OBS: Pago em dinheiro", "------------------------------------------------",
            "            Emitente: Oficina do Z\x82", "", ""}},
    {{"classico", 32},
        {"             RECIBO", "         Oficina do Z\x82", "================================",
            "NUMERO: 000001", "            R$ 1,00", "--------------------------------",
            "RECEBI(EMOS) DE: Concei\x87\xc6o\nAra\xa3jo", "CPF/CNPJ: 123.456.789-09", "ENDERECO: Rua A, 10",
            "A IMPORTANCIA DE *** Um real ***", "REFERENTE A: Conserto do port\xc6o\nda garagem",
            "OBSERVACOES: Pago em dinheiro", "--------------------------------", "           14/03/2025", "",
            "    ________________________", "         Oficina do Z\x82", ""}},
    {{"classico", 48},
        {"                     RECIBO", "                 Oficina do Z\x82",
            "================================================", "NUMERO: 000001",
            "                    R$ 1,00", "------------------------------------------------",
            "RECEBI(EMOS) DE: Concei\x87\xc6o Ara\xa3jo", "CPF/CNPJ: 123.456.789-09", "ENDERECO: Rua A, 10",
            "A IMPORTANCIA DE *** Um real ***", "REFERENTE A: Conserto do port\xc6o da garagem",
            "OBSERVACOES: Pago em dinheiro", "------------------------------------------------",
            "                   14/03/2025", "", "            ________________________",
            "                 Oficina do Z\x82", ""}},
    {{"compacto", 32},
        {"         RECIBO #000001", "            R$ 1,00", "--------------------------------",
            "DE: Concei\x87\xc6o Ara\xa3jo", "DOC: 123.456.789-09", "*** Um real ***",
            "REF: Conserto do port\xc6o da\ngaragem", "14/03/2025 - Oficina do Z\x82",
            "--------------------------------", ""}},
    {{"compacto", 48},
        {"                 RECIBO #000001", "                    R$ 1,00",
            "------------------------------------------------", "DE: Concei\x87\xc6o Ara\xa3jo",
            "DOC: 123.456.789-09", "*** Um real ***", "REF: Conserto do port\xc6o da garagem",
            "14/03/2025 - Oficina do Z\x82", "------------------------------------------------", ""}},
};

QByteArray expectedStream(const std::vector<QByteArray> &lines, int feed, bool cut)
{
    // The seven bytes that open every stream: ESC @ and a line feed, then ESC t with 2 and a line
    // feed.
    QByteArray bytes = QByteArray::fromHex("1b400a1b74020a");
    // An entry may hold a line feed of its own where the text wraps, as in the 32-column
    // "REFERENTE A"; it still gets just one more at its end.
    for (const QByteArray &line : lines)
        bytes += line + '\n';
    // The printer's own feed comes on top of the empty lines that close a layout. With "tressa"
    // and a feed of 4, the last printed line is followed by its two empty lines and then four
    // more.
    bytes += QByteArray(feed, '\n');
    // The cut goes last, after the feed.
    if (cut)
        bytes += QByteArray::fromHex("1d5600");
    return bytes;
}

} // namespace

class ThermalReceiptServiceTest : public RepositoryFixture
{
protected:
    // Made once per test, so prints that follow a change of printer or layout also show that the
    // service keeps nothing from the earlier print.
    ThermalReceiptService &service()
    {
        if (!m_service)
            m_service = std::make_unique<ThermalReceiptService>(database(), channel);
        return *m_service;
    }

    // Only adds a row. A test that goes from one width to another empties the table first, or two
    // default printers would compete.
    void insertPrinter(qint64 width, qint64 feed, bool cut,
        const QString &identifier = QStringLiteral("/dev/rfcomm0"), bool isDefault = true)
    {
        exec(QStringLiteral(
                 "INSERT INTO impressoras_termicas (nome, identificador, caracteres_por_linha, "
                 "avanco_final_linhas, suporta_corte, padrao) VALUES ('Impressora', ?, ?, ?, ?, ?)"),
            {identifier, width, feed, cut ? 1 : 0, isDefault ? 1 : 0});
    }

    // Sets both names, and the printouts show the trade name, "Oficina do Zé". Document, phone and
    // address are left out, which is why the shared printouts have no issuer lines under the name.
    void insertCompany()
    {
        exec(QStringLiteral("INSERT INTO empresas (razao_social, nome_fantasia) VALUES (?, ?)"),
            {QStringLiteral("José Serviços Ltda"), QStringLiteral("Oficina do Zé")});
    }

    // No preferences row means the standard layout with every flag set.
    void setModel(const QString &model)
    {
        // Emptied first so that no earlier layout or flag remains. For "tressa" the table stays
        // empty, which makes that layout also the test of the defaults.
        exec(QStringLiteral("DELETE FROM configuracoes_documentos"));
        if (model != QLatin1String("tressa"))
            exec(QStringLiteral("INSERT INTO configuracoes_documentos (modelo_recibo) VALUES (?)"), {model});
    }

    // Receipt nº 1 of R$ 1,00, issued on 14/03/2025, to a client with document and address.
    qint64 saveReceipt(const QString &clientName = QStringLiteral("Conceição Araújo"),
        const QString &description = QStringLiteral("Conserto do portão da garagem"),
        const QString &notes = QStringLiteral("Pago em dinheiro"), qint64 cents = 100)
    {
        // Each call adds a client of its own. The receipt has number 1 only if it is the first one
        // saved in the test, and the printouts count on that.
        const qint64 client = insertClient(clientName, QStringLiteral(", documento, endereco, numero"),
            QStringLiteral(", '12345678909', 'Rua A', '10'"));
        ReceiptDraft draft;
        draft.clientId = client;
        draft.amountCents = cents;
        draft.description = description;
        draft.notes = notes;
        draft.status = QStringLiteral("emitido");
        draft.issueDate = now;
        ReceiptsRepository repository(database(), clock());
        // Awaited before returning, so the local repository outlives its own save.
        return awaitFuture(repository.save(draft));
    }

    // Expects an AppError, so that when a print is refused the failed assertion shows the message
    // itself.
    QString print(qint64 id) { return failure<AppError>(service().printReceipt(id)); }

    // Must stay declared above m_service: members are destroyed in reverse order, so the channel
    // outlives the service that uses it.
    RecordingChannel channel;

private:
    std::unique_ptr<ThermalReceiptService> m_service;
};

TEST_F(ThermalReceiptServiceTest, EachLayoutGivesTheHandWrittenStreamAtBothWidths)
{
    insertCompany();
    const qint64 id = saveReceipt();
    // What follows the text on the paper. It varies apart from the layout, because it comes from
    // the printer's row.
    struct Tail
    {
        int feed;
        bool cut;
    };
    // Gives each print a new identifier, so the check below proves that the row just inserted was
    // used and not one remembered from the round before.
    int printer = 0;
    for (const auto &[key, lines] : kPrintouts) {
        // Six printouts with three endings each make 18 prints: feed with cut, neither, and feed
        // alone.
        for (const Tail tail : {Tail{4, true}, Tail{0, false}, Tail{2, false}}) {
            SCOPED_TRACE(testing::Message()
                << key.first << " W=" << key.second << " feed=" << tail.feed << " cut=" << tail.cut);
            exec(QStringLiteral("DELETE FROM impressoras_termicas"));
            const QString identifier = QStringLiteral("/dev/rfcomm%1").arg(++printer);
            insertPrinter(key.second, tail.feed, tail.cut, identifier);
            setModel(QString::fromStdString(key.first));
            channel.calls.clear();
            ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
            // An assertion that stops the test, since the lines below read index 0.
            ASSERT_EQ(channel.calls.size(), 1u);
            EXPECT_EQ(channel.calls[0].method, QStringLiteral("print"));
            EXPECT_EQ(channel.calls[0].identifier, identifier);
            const QByteArray expected = expectedStream(lines, tail.feed, tail.cut);
            // Compared as text first, so that a difference reads as the printout would.
            EXPECT_EQ(QString::fromLatin1(channel.calls[0].bytes), QString::fromLatin1(expected));
            // The hex form makes control bytes visible, which the text comparison above may show
            // as nothing.
            EXPECT_EQ(channel.calls[0].bytes.toHex(' '), expected.toHex(' '));
        }
    }
}

TEST_F(ThermalReceiptServiceTest, CenteringCutsAndIndentsByCharacters)
{
    // The indent is half of the free characters, rounded down: "Oficina do Zé" has 13, and (32 -
    // 13) / 2 gives 9. Nothing is added on the right, and a text longer than the width is cut to
    // it.
    struct Case
    {
        QString text;
        int width;
        QString expected;
    };
    const QString forty = QStringLiteral("Comércio de Materiais Elétricos São João");
    // The cases below cut this text at 32 and 31 and centre it in 48, where (48 - 40) / 2 gives 4;
    // they only hold if it has exactly 40 characters.
    ASSERT_EQ(forty.size(), 40);
    const std::vector<Case> cases = {
        {QStringLiteral("Oficina do Zé"), 32, QString(9, QLatin1Char(' ')) + QStringLiteral("Oficina do Zé")},
        // Two characters (three bytes in UTF-8): 15 blanks, not 14.
        {QStringLiteral("Zé"), 32, QString(15, QLatin1Char(' ')) + QStringLiteral("Zé")},
        {QStringLiteral("ABC"), 32, QString(14, QLatin1Char(' ')) + QStringLiteral("ABC")},
        {QString(), 32, QString(16, QLatin1Char(' '))},
        {forty, 32, forty.left(32)},
        {forty.left(32), 32, forty.left(32)},
        {forty.left(31), 32, forty.left(31)},
        {forty, 48, QString(4, QLatin1Char(' ')) + forty},
        // A character outside the basic plane counts once and is never cut in half.
        {QStringLiteral("a\U0001D11Eb"), 2, QStringLiteral("a\U0001D11E")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.toStdString() << " W=" << c.width);
        EXPECT_EQ(ThermalReceiptService::_center(c.text, c.width), c.expected);
    }
}

TEST_F(ThermalReceiptServiceTest, WrappingKeepsLinesWithinTheWidthExceptLongWords)
{
    struct Case
    {
        QString text;
        int width;
        QString expected;
    };
    // The text is split at single blanks and a word joins the line if the blank and the word still
    // fit. For "a  b" at width 2, "a" plus a blank plus the empty word makes "a ", two characters,
    // so "b" moves down. For "abc " at 3 the empty word needs a fourth column, starts a line of
    // its own and is dropped.
    const std::vector<Case> cases = {
        {QStringLiteral("ab abcdefghij cd"), 5, QStringLiteral("ab\nabcdefghij\ncd")},
        // Two blanks in a row make an empty word, kept in place.
        {QStringLiteral("a  b"), 32, QStringLiteral("a  b")},
        {QStringLiteral("a  b"), 2, QStringLiteral("a \nb")},
        // An empty last line is dropped; an empty text gives no line at all.
        {QStringLiteral("abc "), 3, QStringLiteral("abc")},
        {QStringLiteral("abc "), 4, QStringLiteral("abc ")},
        {QString(), 32, QString()},
        // Characters are counted, not bytes: "Zé Zé" is five.
        {QStringLiteral("Zé Zé Zé"), 5, QStringLiteral("Zé Zé\nZé")},
        {QStringLiteral("exatamente trinta e dois chars!!"), 32,
            QStringLiteral("exatamente trinta e dois chars!!")},
        // A line break typed in the text ends a line; each part wraps on its own.
        {QStringLiteral("OBS: primeira linha\nsegunda linha mais longa"), 16,
            QStringLiteral("OBS: primeira\nlinha\nsegunda linha\nmais longa")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.toStdString() << " W=" << c.width);
        EXPECT_EQ(ThermalReceiptService::_wrap(c.text, c.width), c.expected);
    }

    // A text as users type it, with a word of 44 characters that no 32-column line can hold.
    const QString description
        = QStringLiteral("REFERENTE A: Instalação elétrica completa do galpão com quadro trifásico, "
                         "cabeamento-estruturado-para-rede-e-telefonia e iluminação de emergência");
    // The text has no line breaks of its own, so each break found here was put in by the wrapping.
    const QStringList lines = ThermalReceiptService::_wrap(description, 32).split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 3);
    const QString longWord = QStringLiteral("cabeamento-estruturado-para-rede-e-telefonia");
    EXPECT_TRUE(lines.contains(longWord)) << "the long word stands alone";
    // The long word is the only line allowed past the width; its hyphens are not used as places to
    // break.
    for (const QString &line : lines) {
        if (line != longWord) {
            EXPECT_LE(line.size(), 32) << line.toStdString();
        }
    }
    // Each break replaces exactly one blank, so joining with blanks must give back the whole text.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), description) << "no word is lost or broken";
}

TEST_F(ThermalReceiptServiceTest, AccentsAreSentInCodePage850)
{
    insertCompany();
    insertPrinter(48, 0, false);
    // Decomposed accents (as some keyboards and pastes give them) print as their composed letter.
    const qint64 id = saveReceipt(QStringLiteral("ç ã é õ º e\u0301"));
    ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
    ASSERT_EQ(channel.calls.size(), 1u);
    // The client name ends in an e followed by a combining accent. Both it and the composed é
    // before it must come out as the single byte 82.
    const QByteArray bytes = channel.calls[0].bytes;
    EXPECT_TRUE(bytes.contains(QByteArray("\nCLIENTE: \x87 \xc6 \x82 \xe4 \xa7 \x82\n")))
        << bytes.toHex(' ').toStdString();
    // C3 opens the UTF-8 form of ç, ã, é and õ, so finding it would mean that the text was sent
    // without conversion.
    EXPECT_FALSE(bytes.contains('\xc3')) << "no UTF-8 lead byte";

    // One byte per letter, in the same order on both sides: 13 small letters, the same 13 as
    // capitals, then º and ª.
    EXPECT_EQ(ThermalReceiptService::_encode(QStringLiteral("áàâãéêíóôõúüçÁÀÂÃÉÊÍÓÔÕÚÜÇºª")).toHex(' '),
        QByteArray("a0 85 83 c6 82 88 a1 a2 93 e4 a3 81 87 b5 b7 b6 c7 90 d2 d6 e0 e2 e5 e9 9a 80 a7 a6"));
    // From the blank to the tilde, the two ends of printable ASCII, characters keep their own
    // byte.
    EXPECT_EQ(ThermalReceiptService::_encode(QStringLiteral(" ~Az09")), QByteArray(" ~Az09"));
}

TEST_F(ThermalReceiptServiceTest, ACharacterOutsideTheCodePageStopsThePrintAndSendsNothing)
{
    insertCompany();
    insertPrinter(32, 4, true);
    // The euro sign is in the name and the other two are in the description, so both fields are
    // covered. The thumb takes two UTF-16 units but must be reported as one character, U+1F44D;
    // the control character is named by its code alone.
    struct Case
    {
        QString name;
        QString description;
        QString expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Loja do €uro"), QStringLiteral("Serviço"),
            QStringLiteral(
                "A impressora térmica não imprime o caractere \"€\" (U+20AC). Retire-o do recibo e "
                "tente imprimir novamente.")},
        {QStringLiteral("Ana"), QStringLiteral("Serviço aprovado 👍"),
            QStringLiteral("A impressora térmica não imprime o caractere \"👍\" (U+1F44D). Retire-o do recibo "
                           "e tente imprimir novamente.")},
        // A printer command hidden in a text would be obeyed, not printed.
        {QStringLiteral("Ana"), QStringLiteral("Corte\x1dV aqui"),
            QStringLiteral("A impressora térmica não imprime o caractere de controle U+001D. Retire-o do "
                           "recibo e tente imprimir novamente.")},
    };
    const qint64 id = saveReceipt();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Changes the receipt's own copy of the name, which is what gets printed; the client's row
        // is left as it is.
        exec(QStringLiteral("UPDATE recibos SET cliente_nome = ?, descricao = ? WHERE id = ?"),
            {c.name, c.description, id});
        EXPECT_EQ(failure<FormatException>(service().printReceipt(id)), c.expected);
        // The calls are never cleared in this loop, so this holds for all the cases so far. The
        // whole text must be converted before the channel is called, or part of a receipt could
        // already be on the paper.
        EXPECT_TRUE(channel.calls.empty());
    }
}

TEST_F(ThermalReceiptServiceTest, WithoutADefaultPrinterOrReceiptNothingIsSent)
{
    // At this point there is no printer row at all.
    const qint64 id = saveReceipt();
    const QString noPrinter = QStringLiteral("Configure uma impressora térmica padrão antes de imprimir.");
    EXPECT_EQ(failure<StateException>(service().printReceipt(id)), noPrinter);

    // A printer that is not the default, and a default that was deleted, do not count.
    insertPrinter(32, 4, true, QStringLiteral("/dev/rfcomm0"), false);
    insertPrinter(32, 4, true, QStringLiteral("/dev/rfcomm1"), true);
    exec(QStringLiteral(
        "UPDATE impressoras_termicas SET excluido_em = 1 WHERE identificador = '/dev/rfcomm1'"));
    EXPECT_EQ(failure<StateException>(service().printReceipt(id)), noPrinter);
    EXPECT_TRUE(channel.calls.empty());

    // Now there is a usable default printer, so the only thing left to refuse is the unknown
    // receipt.
    insertPrinter(32, 4, true, QStringLiteral("/dev/rfcomm2"), true);
    EXPECT_EQ(failure<StateException>(service().printReceipt(999)), QStringLiteral("Recibo não encontrado."));
    EXPECT_TRUE(channel.calls.empty());

    // What the channel reports reaches the caller unchanged.
    channel.failure = std::make_exception_ptr(FormatException(QStringLiteral("Impressora desligada.")));
    EXPECT_EQ(failure<FormatException>(service().printReceipt(id)), QStringLiteral("Impressora desligada."));
    // One call in the whole test: the refusals above sent nothing, and the failed print was not
    // tried again.
    EXPECT_EQ(channel.calls.size(), 1u);
}

TEST_F(ThermalReceiptServiceTest, PreferencesDecideTheDocumentAddressAndObservationLines)
{
    // No company is inserted here, which the check of the fallback name below needs.
    insertPrinter(48, 0, false);
    const qint64 id = saveReceipt(
        QStringLiteral("Ana"), QStringLiteral("Pintura"), QStringLiteral("Entregar na portaria"), 123456);
    // The texts to be found and those that must be missing are parts of lines, so indents and
    // wrapping play no role.
    struct Case
    {
        const char *model;
        bool showDocument;
        bool showAddress;
        QStringList shown;
        QStringList hidden;
    };
    const std::vector<Case> cases = {
        {"tressa", false, true, {QStringLiteral("ENDERECO: Rua A, 10"), QStringLiteral("OBS: Entregar")},
            {QStringLiteral("CPF/CNPJ")}},
        {"tressa", true, false, {QStringLiteral("CPF/CNPJ: 123.456.789-09")}, {QStringLiteral("ENDERECO")}},
        {"classico", false, false, {QStringLiteral("OBSERVACOES: Entregar na portaria")},
            {QStringLiteral("CPF/CNPJ"), QStringLiteral("ENDERECO")}},
        // The compact layout never shows the address or the observations.
        {"compacto", true, true, {QStringLiteral("DOC: 123.456.789-09")},
            {QStringLiteral("Rua A"), QStringLiteral("Entregar")}},
        {"compacto", false, true, {}, {QStringLiteral("DOC:"), QStringLiteral("Rua A")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << c.showDocument << c.showAddress);
        setModel(QString::fromLatin1(c.model));
        // setModel leaves the table empty for "tressa" and with a row for the others. OR REPLACE
        // copes with a row that already has id 1, and this statement then sets layout and flags
        // together.
        exec(QStringLiteral("INSERT OR REPLACE INTO configuracoes_documentos (id, modelo_recibo, "
                            "mostrar_documento, mostrar_endereco) VALUES (1, ?, ?, ?)"),
            {QString::fromLatin1(c.model), c.showDocument ? 1 : 0, c.showAddress ? 1 : 0});
        channel.calls.clear();
        ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
        const QString printed = QString::fromLatin1(channel.calls.at(0).bytes);
        for (const QString &line : c.shown)
            EXPECT_TRUE(printed.contains(line)) << line.toStdString();
        for (const QString &line : c.hidden)
            EXPECT_FALSE(printed.contains(line)) << line.toStdString();
        // R$ 1.234,56 is written without the thousands separator in every layout.
        EXPECT_TRUE(printed.contains(QStringLiteral("R$ 1234,56")));
        // The same digits with a separator would contain this, so the amount can't appear a second
        // time in the other form.
        EXPECT_FALSE(printed.contains(QStringLiteral("1.234")));
        // Without a company the standard layout falls back to the product name.
        if (QLatin1String(c.model) == QLatin1String("tressa")) {
            // The opening bytes, then the name centred in 48 columns: it has 7 characters, and (48
            // - 7) / 2 gives 20 blanks.
            EXPECT_TRUE(printed.startsWith(QStringLiteral("\x1b@\n\x1bt\x02\n")
                + QString(20, QLatin1Char(' ')) + QStringLiteral("VELMORA\n")));
        }
    }

    // Observations stored as an empty (or blank) text give no line: a label is never left bare.
    for (const QString &empty : {QString(), QStringLiteral("  ")}) {
        exec(QStringLiteral("UPDATE recibos SET observacoes = ? WHERE id = ?"), {empty, id});
        // The compact layout is left out because it doesn't print observations in any case.
        // setModel also drops the flags set by the last case above.
        for (const char *model : {"tressa", "classico"}) {
            setModel(QString::fromLatin1(model));
            channel.calls.clear();
            ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
            const QString printed = QString::fromLatin1(channel.calls.at(0).bytes);
            EXPECT_FALSE(printed.contains(QStringLiteral("OBS:"))) << model;
            EXPECT_FALSE(printed.contains(QStringLiteral("OBSERVACOES"))) << model;
        }
    }
}

// The issuer's lines under its name in every layout, wrapped to the paper and centred, at both
// widths; written out by hand.
TEST_F(ThermalReceiptServiceTest, TheIssuerBlockIsWrappedAndCentredAtBothWidths)
{
    // Fills in every field that the issuer's lines are made from; document, phone and postal code
    // are stored as bare digits and must be formatted when printed.
    exec(QStringLiteral(
        "INSERT INTO empresas (razao_social, nome_fantasia, documento, telefone, email, endereco, "
        "numero, bairro, cidade, uf, cep) VALUES ('José Serviços Ltda', 'Oficina do Zé', "
        "'11222333000181', '8133334444', 'contato@oficinadoze.com.br', 'Rua do Sol', '45', "
        "'Centro', 'Olinda', 'PE', '53000000')"));
    const qint64 id = saveReceipt();
    // "CEP" stays with its number: a no-break space, byte FF in code page 850 (read here as "ÿ"). A
    // label that the paper would leave alone on its line is left out.
    const std::map<int, QStringList> blocks = {
        {32,
            {QStringLiteral("  CPF/CNPJ: 11.222.333/0001-81"), QStringLiteral("   Rua do Sol, 45 - Centro -"),
                QStringLiteral("   Olinda/PE - CEP\u00ff53000-000"),
                QStringLiteral("    Telefone: (81) 3333-4444"),
                QStringLiteral("   contato@oficinadoze.com.br")}},
        {48,
            {QStringLiteral("          CPF/CNPJ: 11.222.333/0001-81"),
                QStringLiteral("     Rua do Sol, 45 - Centro - Olinda/PE -"),
                QStringLiteral("                 CEP\u00ff53000-000"),
                QStringLiteral("            Telefone: (81) 3333-4444"),
                QStringLiteral("       E-mail: contato@oficinadoze.com.br")}},
    };
    // The block must be the same in all three layouts, only in a different place. The e-mail shows
    // the rule for labels: "E-mail: " and the address make 34 characters, which fit in 48 columns
    // but not in 32, so on the narrow paper the address stands without its label.
    for (const char *model : {"tressa", "classico", "compacto"}) {
        for (const auto &[width, block] : blocks) {
            SCOPED_TRACE(testing::Message() << model << " W=" << width);
            exec(QStringLiteral("DELETE FROM impressoras_termicas"));
            insertPrinter(width, 0, false);
            setModel(QString::fromLatin1(model));
            channel.calls.clear();
            ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
            const QStringList printed
                = QString::fromLatin1(channel.calls.at(0).bytes).split(QLatin1Char('\n'));
            // Right under the line that names the company.
            // "é" is byte 82 in code page 850.
            const QString company = QStringLiteral("Oficina do Z") + QChar(0x82);
            // The expression has to match a whole line: ".*" takes the indent, or the date that
            // stands before the name in the compact layout. The first match is used, as the name
            // comes back further down in the other two.
            const qsizetype name
                = printed.indexOf(QRegularExpression(QStringLiteral(".*") + company + QLatin1Char('$')));
            // Without a match the index would be -1, and the comparison below would start at the
            // top of the printout.
            ASSERT_GE(name, 0);
            EXPECT_EQ(printed.mid(name + 1, block.size()), block);
            // Read as Latin-1, each byte is one character, so the size of a line is the number of
            // bytes sent for it.
            for (const QString &line : printed)
                EXPECT_LE(line.size(), width) << line.toStdString();
        }
    }
}

// A cancelled receipt says so on its first and its last line in every layout, before the paper is
// fed and cut; a valid one never does.
TEST_F(ThermalReceiptServiceTest, ACancelledReceiptStartsAndEndsWithTheMark)
{
    insertCompany();
    const qint64 id = saveReceipt();
    // The same receipt is used for all the printouts, and only its status changes, so the mark
    // must be the only difference from the valid ones.
    exec(QStringLiteral("UPDATE recibos SET status = 'cancelado' WHERE id = ?"), {id});
    for (const auto &[key, lines] : kPrintouts) {
        SCOPED_TRACE(testing::Message() << key.first << " W=" << key.second);
        exec(QStringLiteral("DELETE FROM impressoras_termicas"));
        insertPrinter(key.second, 3, true);
        setModel(QString::fromStdString(key.first));
        channel.calls.clear();
        ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
        // The mark has 24 characters, so it is indented by 4 at width 32 and by 12 at 48. It is
        // plain ASCII, for which Latin-1 and code page 850 give the same bytes.
        const QByteArray mark
            = ThermalReceiptService::_center(QStringLiteral("*** RECIBO CANCELADO ***"), key.second)
                  .toLatin1();
        // The valid printout with the mark first, and last before its closing blank lines.
        std::vector<QByteArray> expected = lines;
        // Steps back over the empty entries at the end, two for "tressa" and one for the others,
        // to the place right after the last line with text.
        auto end = expected.end();
        while (end != expected.begin() && (end - 1)->isEmpty())
            --end;
        // The last mark goes in first: inserting at the front would move the elements and make the
        // iterator end invalid.
        expected.insert(end, mark);
        expected.insert(expected.begin(), mark);
        EXPECT_EQ(QString::fromLatin1(channel.calls[0].bytes),
            QString::fromLatin1(expectedStream(expected, 3, true)));
    }

    // The printer and the layout are those of the last round, "tressa" at 48, since the map goes
    // through its keys in order.
    exec(QStringLiteral("UPDATE recibos SET status = 'emitido' WHERE id = ?"), {id});
    channel.calls.clear();
    ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
    EXPECT_FALSE(channel.calls.at(0).bytes.contains("CANCELADO"));
}

// The real channel to a network printer on 127.0.0.1 and to a pseudo-terminal serial port.
TEST_F(ThermalReceiptServiceTest, ThePrinterReceivesExactlyTheStream)
{
    insertCompany();
    const qint64 id = saveReceipt();
    setModel(QStringLiteral("compacto"));
    // The same hand-written printout as for the recording channel, so what arrives at the other
    // end is held to the same standard.
    const QByteArray expected = expectedStream(kPrintouts.at({"compacto", 32}), 4, true);
    // Declared before the service so that it is destroyed after it.
    ThermalPrinterChannel realChannel;
    ThermalReceiptService printing(database(), realChannel);

    LoopbackPrinter network;
    // The printer's row carries the address where the loopback printer listens; the channel learns
    // from it where to connect.
    insertPrinter(32, 4, true, network.identifier());
    ASSERT_EQ(failure<AppError>(printing.printReceipt(id)), QStringLiteral("<no failure>"));
    // Read only once the connection has closed, so the comparison covers everything that was sent.
    EXPECT_EQ(network.receivedAfterClose().toHex(' '), expected.toHex(' '));

#ifdef Q_OS_LINUX
    PseudoTerminalPrinter serial;
    ASSERT_TRUE(serial.opened());
    // Changes only the identifier. Width, feed and cut stay the same, so the same stream is
    // expected on the serial port.
    exec(QStringLiteral("UPDATE impressoras_termicas SET identificador = ?"), {serial.slavePath()});
    ASSERT_EQ(failure<AppError>(printing.printReceipt(id)), QStringLiteral("<no failure>"));
    // Comparing in hex would also show a terminal setting that turned line feeds into a carriage
    // return and a line feed.
    EXPECT_EQ(serial.read(expected.size()).toHex(' '), expected.toHex(' '));
#endif
}

TEST_F(ThermalReceiptServiceTest, ARealisticReceiptStaysWithinTheWidthInEveryLayout)
{
    exec(QStringLiteral("INSERT INTO empresas (razao_social, nome_fantasia) VALUES (?, ?)"),
        {QStringLiteral("Aurora Serviços Elétricos Ltda"), QStringLiteral("Aurora Elétrica & Manutenção")});
    // Long texts for each field, with a line break typed in the notes, so that wrapping is at work
    // in many places of each printout.
    const qint64 id = saveReceipt(QStringLiteral("Maria da Conceição Araújo"),
        QStringLiteral(
            "Instalação elétrica completa do galpão: quadro de distribuição trifásico com 24 disjuntores, "
            "aterramento e laudo técnico com ART, conforme o orçamento aprovado nº 27."),
        QStringLiteral("Pagamento em duas parcelas: 50% na aprovação (PIX) e 50% na entrega.\n"
                       "Garantia de 90 dias sobre a mão de obra."),
        1234567);
    // Replaces the short address copied from the client with one that is wider than both papers.
    exec(QStringLiteral("UPDATE recibos SET cliente_endereco = ? WHERE id = ?"),
        {QStringLiteral("Avenida Conselheiro Aguiar, 1234, apto 501, Boa Viagem, Recife, PE, 51020020"), id});
    for (const char *model : {"tressa", "classico", "compacto"}) {
        for (int width : {32, 48}) {
            SCOPED_TRACE(testing::Message() << model << " W=" << width);
            exec(QStringLiteral("DELETE FROM impressoras_termicas"));
            insertPrinter(width, 3, true);
            setModel(QString::fromLatin1(model));
            channel.calls.clear();
            ASSERT_EQ(print(id), QStringLiteral("<no failure>"));
            QByteArray body = channel.calls.at(0).bytes;
            ASSERT_TRUE(body.startsWith(QByteArray::fromHex("1b400a1b74020a")));
            // The three line feeds are the printer's feed of 3, followed by the three bytes of the
            // cut.
            ASSERT_TRUE(body.endsWith(QByteArray::fromHex("0a0a0a1d5600")));
            // Takes off the 7 opening bytes and the 3 of the cut, which use no columns; the feed
            // stays and only adds empty lines.
            body = body.mid(7, body.size() - 7 - 3);
            // One byte per character: every wrapped or centred line fits the paper. The client line of
            // the standard layout and the date line of the compact one are written whole (the printer
            // continues them on the next line).
            for (const QByteArray &line : body.split('\n')) {
                if (!line.startsWith("CLIENTE: ") && !line.startsWith("14/03/2025 - ")) {
                    EXPECT_LE(line.size(), width) << line.toStdString();
                }
            }
            // 1234567 cents, in one piece and without a thousands separator: wrapping must not
            // split the amount.
            EXPECT_TRUE(body.contains("12345,67"));
        }
    }
}
