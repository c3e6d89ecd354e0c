/*
 * Turns one stored receipt into the bytes of a thermal print and hands them to the printer
 * channel. printReceipt reads the rows in one database job, and the static steps after it work on
 * that copy alone: valuesOf normalises and formats the fields, one of three layout functions
 * arranges them, _lines adds the cancellation marks, and _stream encodes the lines between the
 * printer commands. _center and _wrap count widths in characters through the helpers at the top.
 * An exception while reading or encoding ends the print before the channel is called.
 */
#include "features/receipts/data/thermal_receipt_service.h"

#include "core/database/connection.h"
#include "core/database/repository_support.h"
#include "core/errors.h"
#include "core/format/amount_in_words.h"
#include "core/format/code_page_850.h"
#include "core/format/formats.h"
#include "core/format/issuer_lines.h"
#include "core/input/brazilian_masks.h"
#include "features/clients/domain/client_snapshot.h"

#include <QCoroFuture>

namespace {

// ESC @ (initialise), ESC t 2 (character code table 2, code page 850), GS V 0 (full cut).
const QByteArray kInitialise = QByteArrayLiteral("\x1b\x40");
const QByteArray kCodeTable = QByteArrayLiteral("\x1b\x74\x02");
// The last byte is a real zero. QByteArrayLiteral takes its length from the array, so the zero is
// kept, where a plain C string would end before it and send an incomplete command.
const QByteArray kCut = QByteArrayLiteral("\x1d\x56\x00");
constexpr char kLineFeed = '\n';

// Where the character after the one at `at` begins: a letter outside the basic plane is one
// character in two UTF-16 units.
qsizetype nextCharacter(const QString &text, qsizetype at)
{
    // The bounds test comes first because a high surrogate may be the last unit of the text. Such
    // a lone half counts as one character and advances by one.
    if (at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())
        return at + 2;
    return at + 1;
}

// Characters, not UTF-16 units (nor UTF-8 bytes).
qsizetype characters(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size(); at = nextCharacter(text, at))
        ++count;
    return count;
}

// The first `count` characters of the text.
QString firstCharacters(const QString &text, qsizetype count)
{
    qsizetype at = 0;
    // Stops at the end of a text shorter than count, which then comes back whole. As the position
    // moves by whole characters, the cut cannot fall inside a surrogate pair.
    for (qsizetype i = 0; i < count && at < text.size(); ++i)
        at = nextCharacter(text, at);
    return text.left(at);
}

// A stored text as the printer gets it: composed accents ("e" + combining acute is "é", one
// character), line breaks as "\n" and tabs as blanks.
QString printable(const QString &text)
{
    QString result = text.normalized(QString::NormalizationForm_C);
    // The pair must go before the lone "\r" below; in the other order "A\r\nB" would become
    // "A\n\nB" and print an extra blank line.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    result.replace(QChar::LineSeparator, QLatin1Char('\n'));
    result.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    result.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return result;
}

// A text for a line that is not wrapped: its line breaks become blanks.
QString oneLine(const QString &text)
{
    // printable has already reduced the different line breaks to "\n", so one replacement covers
    // them: "A\r\nB" gives "A B".
    return printable(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString oneLine(const std::optional<QString> &text)
{
    return text ? oneLine(*text) : QString();
}

// The values the three layouts are made of.
struct Values
{
    // The default applies until valuesOf puts in the printer's own width.
    int width = 32;
    std::optional<QString> companyName;
    QString number; // padded to 6 digits
    QString value; // 1234,56
    QString words;
    QString date; // 05/03/2025
    QString clientName;
    std::optional<QString> clientDocument; // absent when hidden or empty
    std::optional<QString> clientAddress; // absent when hidden or empty
    QString description;
    std::optional<QString> notes; // as stored: absent only when NULL
    QStringList issuerLines; // CPF/CNPJ, address, telephone, e-mail of the company, when present
    bool cancelled = false;

    QString line(QChar c) const { return QString(width, c); }
    QString wrap(const QString &text) const { return ThermalReceiptService::_wrap(text, width); }
    QString center(const QString &text) const { return ThermalReceiptService::_center(text, width); }
    // The issuer's lines under its name, each wrapped and its pieces centred.
    QStringList issuer() const
    {
        QStringList lines;
        for (const QString &line : issuerLines) {
            // _wrap returns one string with line feeds in it, so it is split again here; centring
            // it whole would indent the first piece alone.
            QStringList pieces = wrap(line).split(QLatin1Char('\n'));
            // A label the paper leaves alone on its line ("E-mail:" over a long address) is dropped:
            // the value speaks for itself.
            if (pieces.size() > 1 && pieces.front().endsWith(QLatin1Char(':')))
                pieces = wrap(line.mid(line.indexOf(QLatin1Char(':')) + 2)).split(QLatin1Char('\n'));
            // Centring comes after wrapping, so a piece within the width keeps all its characters,
            // while a single word longer than the width is cut by _center.
            for (const QString &piece : pieces)
                lines << center(piece);
        }
        return lines;
    }
};

// 24 characters long: on 32 columns it gets 4 blanks in front, and on 20 columns _center shortens
// it to "*** RECIBO CANCELADO".
const QString kCancelledLine = QStringLiteral("*** RECIBO CANCELADO ***");

Values valuesOf(const ThermalReceiptService::Content &content)
{
    const Recibo &receipt = content.receipt;
    const std::optional<ConfiguracoesDocumento> &preferences = content.preferences;
    // Without a preferences row both the document and the address are shown.
    const bool showDocument = !preferences || preferences->mostrarDocumento;
    const bool showAddress = !preferences || preferences->mostrarEndereco;
    Values v;
    // A stored width of zero or less becomes 1, so the rules and the wrapping work with a positive
    // width.
    v.width = int(std::max<qint64>(content.printer.caracteresPorLinha, 1));
    if (content.company)
        v.companyName = oneLine(content.company->nomeFantasia.value_or(content.company->razaoSocial));
    v.number = Formats::paddedNumber(receipt.numero);
    v.value = Formats::plainMoney(receipt.valorCentavos);
    v.words = markedReceiptAmount(receipt.valorCentavos);
    v.date = Formats::date(receipt.dataEmissao);
    v.clientName = oneLine(receipt.clienteNome);
    if (showDocument && receipt.clienteDocumento && !receipt.clienteDocumento->isEmpty())
        v.clientDocument = BrazilianMasks::document(oneLine(*receipt.clienteDocumento));
    // Line breaks are kept here, unlike in the name and the document, because the layouts that
    // print the address pass it through wrap, which handles each part separately.
    if (showAddress && receipt.clienteEndereco && !receipt.clienteEndereco->isEmpty())
        v.clientAddress = ClientSnapshot::printedAddress(printable(*receipt.clienteEndereco));
    // The same document preference that hides the client's document is passed on for the issuer's
    // lines.
    for (const QString &line : IssuerLines::of(content.company, showDocument).lines())
        v.issuerLines << oneLine(line);
    v.cancelled = receipt.status == QLatin1String("cancelado");
    v.description = printable(receipt.descricao);
    // A NULL stays absent and a blank text stays present; the layouts that print notes test for
    // both before they write the label.
    if (receipt.observacoes)
        v.notes = printable(*receipt.observacoes);
    return v;
}

// The layout used for a model name that _lines does not recognise. Label and value are joined
// before wrapping, so the label's length counts towards the first line.
QStringList standardLines(const Values &v)
{
    QStringList lines;
    lines << v.center(v.companyName.value_or(QStringLiteral("VELMORA")));
    lines << v.issuer();
    lines << v.center(QStringLiteral("RECIBO Nº ") + v.number);
    lines << v.line(QLatin1Char('='));
    // The name and the document go out as single unwrapped lines here; the other two layouts wrap
    // them. A receipt without a stored name gets no client line.
    if (!v.clientName.isEmpty())
        lines << QStringLiteral("CLIENTE: ") + v.clientName;
    if (v.clientDocument)
        lines << QStringLiteral("CPF/CNPJ: ") + *v.clientDocument;
    if (v.clientAddress)
        lines << v.wrap(QStringLiteral("ENDERECO: ") + *v.clientAddress);
    lines << v.line(QLatin1Char('-'));
    lines << v.center(QStringLiteral("VALOR: R$ ") + v.value);
    lines << v.wrap(QStringLiteral("POR EXTENSO: ") + v.words);
    lines << v.wrap(QStringLiteral("REFERENTE A: ") + v.description);
    lines << QStringLiteral("DATA: ") + v.date;
    if (v.notes && !v.notes->trimmed().isEmpty())
        lines << v.wrap(QStringLiteral("OBS: ") + *v.notes);
    lines << v.line(QLatin1Char('-'));
    if (v.companyName)
        lines << v.center(QStringLiteral("Emitente: ") + *v.companyName);
    // These must be truly empty strings: _lines looks for empty entries at the end to place the
    // closing cancellation mark above them.
    lines << QString() << QString();
    return lines;
}

// Differs from the standard layout in that the client line is printed even without a name, and in
// the signature rule near the end.
QStringList classicLines(const Values &v)
{
    QStringList lines;
    lines << v.center(QStringLiteral("RECIBO"));
    if (v.companyName)
        lines << v.center(*v.companyName);
    lines << v.issuer();
    lines << v.line(QLatin1Char('='));
    lines << QStringLiteral("NUMERO: ") + v.number;
    lines << v.center(QStringLiteral("R$ ") + v.value);
    lines << v.line(QLatin1Char('-'));
    lines << v.wrap(QStringLiteral("RECEBI(EMOS) DE: ") + v.clientName);
    if (v.clientDocument)
        lines << v.wrap(QStringLiteral("CPF/CNPJ: ") + *v.clientDocument);
    if (v.clientAddress)
        lines << v.wrap(QStringLiteral("ENDERECO: ") + *v.clientAddress);
    lines << v.wrap(QStringLiteral("A IMPORTANCIA DE ") + v.words);
    lines << v.wrap(QStringLiteral("REFERENTE A: ") + v.description);
    if (v.notes && !v.notes->trimmed().isEmpty())
        lines << v.wrap(QStringLiteral("OBSERVACOES: ") + *v.notes);
    lines << v.line(QLatin1Char('-'));
    lines << v.center(v.date);
    lines << QString();
    // The signature rule has a fixed 24 characters; on 32 columns it starts after 4 blanks, and on
    // a narrower printer _center cuts it to the width.
    lines << v.center(QString(24, QLatin1Char('_')));
    lines << v.center(v.companyName.value_or(QStringLiteral("EMITENTE")));
    lines << QString();
    return lines;
}

// Never the address or the observations.
QStringList compactLines(const Values &v)
{
    QStringList lines;
    lines << v.center(QStringLiteral("RECIBO #") + v.number);
    lines << v.center(QStringLiteral("R$ ") + v.value);
    lines << v.line(QLatin1Char('-'));
    lines << v.wrap(QStringLiteral("DE: ") + v.clientName);
    if (v.clientDocument)
        lines << v.wrap(QStringLiteral("DOC: ") + *v.clientDocument);
    lines << v.wrap(v.words);
    lines << v.wrap(QStringLiteral("REF: ") + v.description);
    // Date and company share one entry that is neither wrapped nor centred; without a company the
    // date stands alone.
    lines << (v.companyName ? v.date + QStringLiteral(" - ") + *v.companyName : v.date);
    lines << v.issuer();
    lines << v.line(QLatin1Char('-'));
    lines << QString();
    return lines;
}

} // namespace

// The database and the channel are held by reference, so both must outlive this object.
ThermalReceiptService::ThermalReceiptService(
    AppDatabase &database, ThermalPrinterChannel &channel, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_channel(channel)
{ }

ThermalReceiptService::Content ThermalReceiptService::_read(Connection &connection, qint64 receiptId)
{
    // If several printers are marked as default, the one with the lowest id is used. This check
    // precedes the receipt query, so a missing printer is the error reported even when the receipt
    // is missing too.
    auto printers = connection.select<ImpressorasTermica>(
        QStringLiteral("padrao = 1 AND excluido_em IS NULL"), {}, QStringLiteral("id ASC LIMIT 1"));
    if (printers.empty())
        throw StateException(noPrinterMessage);
    // A receipt is printed whatever its deletion mark.
    auto receipts = connection.select<Recibo>(QStringLiteral("id = ?"), {receiptId});
    if (receipts.empty())
        throw StateException(QStringLiteral("Recibo não encontrado."));
    Content content;
    content.printer = std::move(printers.front());
    content.receipt = std::move(receipts.front());
    // Company and preferences may both be absent; the layouts have fallbacks for that, so neither
    // stops the print.
    content.company = RepositorySupport::firstActive<Empresa>(connection);
    content.preferences = RepositorySupport::firstActive<ConfiguracoesDocumento>(connection);
    return content;
}

QCoro::Task<void> ThermalReceiptService::printReceipt(qint64 receiptId)
{
    // The id is captured by value and _read is static, so the job uses nothing of this object
    // while it runs.
    QFuture<Content> reading
        = m_database.run([receiptId](Connection &connection) { return _read(connection, receiptId); });
    const Content content = co_await reading;
    // Encoded in full before anything is sent: a character the printer lacks stops the print whole.
    const QByteArray bytes = _stream(content);
    // m_channel is reached after the wait for the database, so the service has to stay alive until
    // the returned task is done.
    QCoro::Task<QVariant> sending = m_channel.invokeMethod(QStringLiteral("print"),
        {{QStringLiteral("identifier"), content.printer.identificador}, {QStringLiteral("bytes"), bytes}});
    co_await std::move(sending);
}

QStringList ThermalReceiptService::_lines(const Content &content)
{
    const Values values = valuesOf(content);
    // The default matches neither name compared below, so a receipt without preferences gets the
    // standard layout.
    const QString model = content.preferences ? content.preferences->modeloRecibo : QStringLiteral("tressa");
    QStringList lines = model == QLatin1String("classico") ? classicLines(values)
        : model == QLatin1String("compacto")               ? compactLines(values)
                                                           : standardLines(values);
    if (values.cancelled) {
        // A cancelled receipt says so first and last, before the blank lines that end the layout.
        qsizetype end = lines.size();
        // In the standard layout, which ends in two empty entries, this leaves end at size minus
        // 2, just below the last printed line.
        while (end > 0 && lines[end - 1].isEmpty())
            --end;
        // Inserted before the prepend below, which would shift the entries and make end point one
        // place too early.
        lines.insert(end, values.center(kCancelledLine));
        lines.prepend(values.center(kCancelledLine));
    }
    return lines;
}

QByteArray ThermalReceiptService::_stream(const Content &content)
{
    QByteArray bytes;
    // Initialising resets the printer's settings, so it has to come before the code table is
    // chosen; the other way round the selection would be lost.
    bytes += kInitialise + kLineFeed;
    bytes += kCodeTable + kLineFeed;
    // A wrapped entry already holds line feeds, which _encode does not treat as refused control
    // characters; this adds the one that ends its last line.
    for (const QString &line : _lines(content))
        bytes += _encode(line) + kLineFeed;
    // A count of zero or less adds no feed lines.
    for (qint64 i = 0; i < content.printer.avancoFinalLinhas; ++i)
        bytes += kLineFeed;
    // The cut comes after the feed lines, so the paper has moved on before it is cut.
    if (content.printer.suportaCorte)
        bytes += kCut;
    return bytes;
}

QString ThermalReceiptService::_center(const QString &text, int width)
{
    const QString cut = characters(text) > width ? firstCharacters(text, std::max(width, 0)) : text;
    // "RECIBO" on 32 columns leaves 26, so 13 blanks go in front. With 7 characters on 10 columns
    // the room is 3 and one blank is added.
    const qsizetype room = std::max<qsizetype>(width - characters(cut), 0);
    return QString(room / 2, QLatin1Char(' ')) + cut;
}

QString ThermalReceiptService::_wrap(const QString &text, int width)
{
    QStringList paragraphs;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QStringList lines;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        // Splitting gives at least one element even for an empty paragraph, so front() exists.
        QString line = words.front();
        qsizetype length = characters(line);
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString &word = words[i];
            const qsizetype wordLength = characters(word);
            // The 1 is the blank between words. With width 8, "DE: Ana Maria" joins "Ana" (3 + 1 +
            // 3 = 7) but not "Maria" (7 + 1 + 5 = 13), giving "DE: Ana" and "Maria".
            if (length + 1 + wordLength <= width) {
                line += QLatin1Char(' ') + word;
                length += 1 + wordLength;
            } else {
                lines << line;
                line = word;
                length = wordLength;
            }
        }
        // An empty paragraph adds no line but is still appended below as an empty string, so
        // "A\n\nB" keeps its blank line.
        if (!line.isEmpty())
            lines << line;
        paragraphs << lines.join(QLatin1Char('\n'));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

QByteArray ThermalReceiptService::_encode(const QString &text)
{
    QByteArray bytes;
    // One byte per character never needs more room than the number of UTF-16 units.
    bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype next = nextCharacter(text, at);
        const char32_t c
            = next - at == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        // Advanced before the test, so the continue below moves on to the next character.
        at = next;
        // Control characters (but the line feed) are refused: no printer command comes from a text.
        const bool control = c != U'\n' && (c < 0x20 || (c >= 0x7F && c < 0xA0));
        if (const std::optional<char> byte = CodePage850::byteOf(c); byte && !control) {
            bytes += *byte;
            continue;
        }
        // Padded to four hexadecimal digits and raised to capitals: 9 becomes U+0009 and 20ac
        // becomes U+20AC.
        const QString code = QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper();
        // A control character has no visible shape to quote in the message, so it is named by its
        // code alone.
        const QString character = c < 0x20 || (c >= 0x7F && c < 0xA0)
            ? QStringLiteral("de controle %1").arg(code)
            : QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), code);
        throw FormatException(QStringLiteral("A impressora térmica não imprime o caractere %1. Retire-o do "
                                             "recibo e tente imprimir novamente.")
                                  .arg(character));
    }
    return bytes;
}
