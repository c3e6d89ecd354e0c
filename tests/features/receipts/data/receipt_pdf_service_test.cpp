/*
 * Generates receipt PDFs from rows in a test database and reads them back, as text for the wording
 * and as a rendered image for colours and margins. A test stores a company, a receipt and
 * sometimes document preferences, calls the service, then looks at the first page. Logo and
 * signature are plain red and green images, so counting pixels of a colour tells whether and how
 * strongly they were drawn. The receipt's number and issue time are fixed, which lets the printed
 * code and date be compared literally.
 */
#include "core/errors.h"
#include "features/receipts/data/receipt_pdf_service.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/repository_fixture.h"
#include "support/pdf_reading.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QColor kRed(220, 20, 20); // the test logo
const QColor kGreen(20, 160, 40); // the test signature
// The logo at 8 % over white paper.
const QColor kFaintRed(255 - qRound(0.08 * 35), 255 - qRound(0.08 * 235), 255 - qRound(0.08 * 235));

// The amount saveReceipt stores, 12345 cents, in words and with the asterisks it is printed
// between.
const QString kWords = QStringLiteral("*** Cento e vinte e três reais e quarenta e cinco centavos ***");

// The page's text with line ends as blanks: wrapped lines read as one.
QString flatText(ReadPdf &read)
{
    return read.text(0).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// A text of about `length` characters made of words, ending with `last`.
QString longText(int length, const QString &last)
{
    const QString sentence
        = QStringLiteral("Serviço de manutenção preventiva com troca de peças e limpeza geral. ");
    QString text;
    while (text.size() + last.size() < length)
        text += sentence;
    // The cut leaves room for one blank and the marker: for 2000 characters and a marker of 14,
    // the first 1985 are kept. If the cut fell just after a blank, trimming would make the result
    // shorter, so the caller that needs the exact size asserts it.
    return text.left(length - last.size() - 1).trimmed() + QLatin1Char(' ') + last;
}

} // namespace

// Adds to the repository fixture the rows a receipt is printed from and one service per test. The
// helpers write straight to the test's database, so a test can change preferences or rows between
// two calls of generate and see the effect in the next PDF.
class ReceiptPdfServiceTest : public RepositoryFixture
{
protected:
    ReceiptPdfService &service()
    {
        // Built on first use and kept, so successive PDFs in a test come from the same service
        // object.
        if (!m_service)
            m_service = std::make_unique<ReceiptPdfService>(database());
        return *m_service;
    }

    // Writes a 300 x 100 image of one colour and returns its path. The 3:1 shape matters: the
    // watermark test computes its expected size from it. EXPECT is used because ASSERT cannot
    // return from a function with a result.
    QString imageFile(const QString &name, const QColor &colour)
    {
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(documentsDir()).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Stores a company with both a legal and a trade name, so a test can tell which one is
    // printed, and its document as bare digits, so the mask has to come from the printing. Without
    // images the two paths stay unset. Returns the row's id for later updates.
    qint64 insertCompany(bool withImages = true)
    {
        EmpresasCompanion company;
        company.razaoSocial = QStringLiteral("Oficina Aurora Serviços Elétricos Ltda");
        company.nomeFantasia = OptText(QStringLiteral("Aurora Elétrica"));
        company.documento = OptText(QStringLiteral("11222333000181"));
        company.cidade = OptText(QStringLiteral("Recife"));
        company.uf = OptText(QStringLiteral("PE"));
        if (withImages) {
            company.logotipoPath = OptText(imageFile(QStringLiteral("logotipo.png"), kRed));
            company.assinaturaPath = OptText(imageFile(QStringLiteral("assinatura.png"), kGreen));
        }
        return awaitFuture(database().run([company](Connection &c) { return c.insert<Empresa>(company); }));
    }

    // Replaces the preferences instead of adding to them, so the table holds exactly the row of
    // the last call. A test that does not call this runs without preferences, which is a case of
    // its own. Leaving out standardText stores NULL, which differs from a text of blanks.
    void setPreferences(const QString &model, bool document = true, bool address = true, bool logo = true,
        bool signature = true, const QVariant &standardText = {})
    {
        exec(QStringLiteral("DELETE FROM configuracoes_documentos"));
        exec(QStringLiteral("INSERT INTO configuracoes_documentos (modelo_recibo, mostrar_documento, "
                            "mostrar_endereco, mostrar_logomarca, mostrar_assinatura, texto_padrao) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
            {model, document ? 1 : 0, address ? 1 : 0, logo ? 1 : 0, signature ? 1 : 0,
                standardText.isValid() ? standardText : QVariant(QMetaType::fromType<QString>())});
    }

    // Receipt of R$ 123,45 to a client with document and address, issued at 1 718 000 000 s, nº 12.
    qint64 saveReceipt(const QString &description = QStringLiteral("Instalação do quadro de energia"),
        const QString &notes = QStringLiteral("Pago via PIX."), bool clientDocument = true,
        qint64 number = 12)
    {
        // Each call inserts a new client, even in the same test. The one without a document also
        // has no address, which is what the tests of left-out lines need.
        const qint64 client = clientDocument
            ? insertClient(QStringLiteral("Beatriz Nogueira"),
                QStringLiteral(", documento, endereco, numero, cidade, uf, cep"),
                QStringLiteral(", '12345678909', 'Rua das Flores', '120', 'Recife', 'PE', '50000000'"))
            : insertClient(QStringLiteral("Carlos Lima"));
        ReceiptDraft draft;
        draft.clientId = client;
        draft.amountCents = 12345;
        draft.description = QStringLiteral("provisória");
        draft.notes = notes;
        draft.status = QStringLiteral("emitido");
        draft.issueDate = now;
        ReceiptsRepository repository(database(), clock());
        // The draft goes through the repository so that the row is complete, then number, time and
        // description are overwritten with fixed values. 1718000000 is 06:13 UTC on 10 June 2024,
        // so the printed day is the same in any zone from UTC-6 eastwards. The code on the page
        // joins that time in milliseconds and the number: VMR-1718000000000-12.
        const qint64 id = awaitFuture(repository.save(draft));
        // Written directly: the repository would refuse a description over 1 000 characters.
        exec(QStringLiteral(
                 "UPDATE recibos SET numero = ?, data_emissao = 1718000000, descricao = ? WHERE id = ?"),
            {number, description, id});
        return id;
    }

    // Waits for the service's task and hands back the PDF bytes. A failure of the service comes
    // out of this call as an exception, which the EXPECT_THROW checks rely on.
    QByteArray generate(qint64 id) { return awaitTask(service().generate(id)); }

    // The rectangle of everything drawn on the page, which must stay inside the margins.
    static void expectInsideMargins(const QImage &page, int margin)
    {
        const QRect drawn = darkBounds(page, {}, 250);
        // A blank page has no bounds and must not count as inside the margins. The ASSERT leaves
        // only this helper; the calling test goes on.
        ASSERT_FALSE(drawn.isNull());
        // One pixel of overlap is allowed on each side. With a margin of 28 the first inner column
        // is 28 and 27 still passes; QRect::right() is the last column drawn, so the last inner
        // one is width - 29 and width - 28 still passes.
        EXPECT_GE(drawn.left(), margin - 1);
        EXPECT_GE(drawn.top(), margin - 1);
        EXPECT_LE(drawn.right(), page.width() - margin);
        EXPECT_LE(drawn.bottom(), page.height() - margin);
    }

private:
    // As a member of the derived class it is destroyed before the members of the base fixture.
    std::unique_ptr<ReceiptPdfService> m_service;
};

TEST_F(ReceiptPdfServiceTest, WithoutPreferencesTheTressaModelShowsEverything)
{
    insertCompany();
    const qint64 id = saveReceipt();
    // The stored address ends with the CEP's digits; the receipt masks them.
    ASSERT_EQ(*rows<Recibo>(QStringLiteral("id = ?"), {id}).at(0).clienteEndereco,
        QStringLiteral("Rua das Flores, 120, Recife, PE, 50000000"));
    const QString address = QStringLiteral("Rua das Flores, 120, Recife, PE, 50000-000");

    const QByteArray pdf = generate(id);
    EXPECT_TRUE(embedsRoboto(pdf));
    ReadPdf read(pdf);
    ASSERT_TRUE(read.loaded());
    ASSERT_EQ(read.pageCount(), 1);
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Title), QString());
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Author), QString());

    const QString text = flatText(read);
    // Stored values are expected in printed form: number 12 padded to six digits, 12345 cents as
    // R$ 123,45, and the documents with dots, dash and slash.
    for (const QString &expected :
        {QStringLiteral("Nº 000012"), QStringLiteral("RECIBO"), QStringLiteral("R$ 123,45"),
            QStringLiteral("Recebi(emos) de: Beatriz Nogueira"), QStringLiteral("CPF/CNPJ: 123.456.789-09"),
            QStringLiteral("Endereço: ") + address, QStringLiteral("A importância de: ") + kWords,
            QStringLiteral("Referente a: Instalação do quadro de energia"),
            QStringLiteral("Recife - PE, 10 de junho de 2024"), QStringLiteral("Emitente: Aurora Elétrica"),
            QStringLiteral("CPF/CNPJ: 11.222.333/0001-81"), QStringLiteral("Observações: Pago via PIX."),
            QStringLiteral("Código: VMR-1718000000000-12")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n in: " << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Oficina Aurora"))) << "the trade name wins";
    EXPECT_EQ(occurrences(text, QStringLiteral("Aurora Elétrica")), 2) << "issuer row and signature line";
    EXPECT_FALSE(text.contains(QStringLiteral("emitido"), Qt::CaseInsensitive))
        << "the status is not printed";
    EXPECT_TRUE(read.text(0).trimmed().endsWith(QStringLiteral("Código: VMR-1718000000000-12")))
        << "no standard text without preferences: the code ends the page";

    const QImage page = read.render(0);
    EXPECT_GT(countPixels(page, kRed, 12), 2000) << "the logo in the heading row";
    // The limit is not zero because the edges of the solid logo, blended with the white paper, can
    // come close to the faint colour.
    EXPECT_LT(countPixels(page, kFaintRed, 3), 200) << "and no watermark";
    EXPECT_GT(countPixels(page, kGreen, 12), 1500) << "the signature";
    expectInsideMargins(page, 28);
}

TEST_F(ReceiptPdfServiceTest, ModelsAndFlagsDecideTheLines)
{
    insertCompany();
    const qint64 id = saveReceipt();
    // A receipt with nothing to put on the optional lines: no client document, no address and
    // empty observations.
    const qint64 bare = saveReceipt(QStringLiteral("Conserto"), QString(), false, 13);
    struct Case
    {
        const char *model;
        bool document;
        bool address;
        QVariant standardText;
        QStringList shown;
        QStringList hidden;
    };
    const QString standard = QStringLiteral("Documento sem valor fiscal.");
    // The rows run in order on one service and one receipt. The second hides the standard text
    // that the first one stored, so it also shows that preferences are read anew for each PDF. A
    // model name that is not known, "outro", gets the same labels as "tressa". The compact model
    // prints no address even with its flag on, and no issuer row.
    const std::vector<Case> cases = {
        {"classico", true, true, standard,
            {QStringLiteral("Recebi(emos) de:"), QStringLiteral("CPF/CNPJ: 123.456.789-09"),
                QStringLiteral("Endereço: Rua das Flores"), QStringLiteral("CPF/CNPJ: 11.222.333/0001-81"),
                QStringLiteral("Documento sem valor fiscal. Código: VMR-")},
            {QStringLiteral("Recebido de")}},
        {"classico", false, true, {}, {QStringLiteral("Endereço: Rua das Flores")},
            {QStringLiteral("CPF/CNPJ"), standard}},
        {"tressa", true, false, QStringLiteral("   "),
            {QStringLiteral("CPF/CNPJ: 123.456.789-09"), QStringLiteral("CPF/CNPJ: 11.222.333/0001-81")},
            {QStringLiteral("Endereço"), standard}},
        {"outro", false, false, {}, {QStringLiteral("Recebi(emos) de:"), QStringLiteral("Observações:")},
            {QStringLiteral("CPF/CNPJ"), QStringLiteral("Endereço")}},
        {"compacto", true, true, standard,
            {QStringLiteral("Recebido de: Beatriz Nogueira"), QStringLiteral("CPF/CNPJ: 123.456.789-09"),
                QStringLiteral("Valor por extenso: ") + kWords,
                QStringLiteral("Referente a: Instalação do quadro de energia"),
                QStringLiteral("Obs.: Pago via PIX."), QStringLiteral("Recife - PE, 10 de junho de 2024"),
                QStringLiteral("Nº 000012"), QStringLiteral("R$ 123,45"), standard,
                QStringLiteral("Código: VMR-1718000000000-12")},
            {QStringLiteral("Endereço"), QStringLiteral("11222333000181"), QStringLiteral("Emitente"),
                QStringLiteral("Recebi(emos)")}},
        {"compacto", false, true, {}, {QStringLiteral("Recebido de:")}, {QStringLiteral("CPF/CNPJ")}},
    };
    for (const Case &c : cases) {
        // Names the failing row, since the checks are the same lines for all of them.
        SCOPED_TRACE(testing::Message() << c.model << " document=" << c.document << " address=" << c.address);
        setPreferences(QString::fromLatin1(c.model), c.document, c.address, true, true, c.standardText);
        ReadPdf read(generate(id));
        ASSERT_EQ(read.pageCount(), 1);
        const QString text = flatText(read);
        for (const QString &line : c.shown)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n in: " << text.toStdString();
        for (const QString &line : c.hidden)
            EXPECT_FALSE(text.contains(line)) << line.toStdString();
    }

    // A flag set over an absent value leaves its line out, never the label alone; blank observations
    // print nothing.
    setPreferences(QStringLiteral("tressa"));
    ReadPdf read(generate(bare));
    // The text is taken with its line ends, unlike above, because the next check looks for a label
    // at the end of a line.
    const QString text = read.text(0);
    // A plain search for the label would not do: the company's own document is printed with it,
    // followed by a value. Only a label with nothing after it on its line matches.
    EXPECT_FALSE(text.contains(
        QRegularExpression(QStringLiteral("CPF/CNPJ:\\s*$"), QRegularExpression::MultilineOption)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Endereço")));
    EXPECT_FALSE(text.contains(QStringLiteral("Observações")));
    EXPECT_TRUE(text.contains(QStringLiteral("Código: VMR-1718000000000-13")));
}

TEST_F(ReceiptPdfServiceTest, TheClassicModelShowsTheLogoOnlyAsAFaintWatermarkBehindTheBody)
{
    insertCompany();
    const qint64 id = saveReceipt();
    struct Case
    {
        const char *model;
        bool logoFlag;
        bool solid;
        bool faint;
        int margin;
    };
    // Only the classic model with the logo flag on expects the watermark; the last row turns that
    // flag off and expects no logo of either kind. The margin differs by model: 28, 38 and 46.
    for (const Case &c : {Case{"classico", true, false, true, 38}, Case{"tressa", true, true, false, 28},
             Case{"compacto", true, true, false, 46}, Case{"classico", false, false, false, 38}}) {
        SCOPED_TRACE(testing::Message() << c.model << " logo=" << c.logoFlag);
        setPreferences(QString::fromLatin1(c.model), true, true, c.logoFlag);
        ReadPdf read(generate(id));
        const QImage page = read.render(0);
        EXPECT_EQ(countPixels(page, kRed, 12) > 500, c.solid);
        // kFaintRed works out as (252, 236, 236). At 360 x 120 the watermark covers 43200 pixels,
        // so the 20000 asked for below leaves ample room for the text printed over it.
        const int faint = countPixels(page, kFaintRed, 3);
        EXPECT_EQ(faint > 20000, c.faint) << faint;
        EXPECT_GT(countPixels(page, kGreen, 12), 1500) << "the signature, solid in every model";
        expectInsideMargins(page, c.margin);
        if (!c.faint)
            continue;
        // The 300 x 100 logo fitted in 360 x 220, centred on the body lines: a 360 x 120 area of faint
        // pixels (less the text over it), none of them solid.
        QRect area;
        // Grows a rectangle around every faint pixel. The logo is scaled by the smaller of 360 /
        // 300 = 1.2 and 220 / 100 = 2.2, which gives the 360 x 120 expected below.
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor pixel = page.pixelColor(x, y);
                // White paper passes the red comparison, 255 against 252, but fails the green one,
                // 255 against 236, so green is what tells the watermark from the page. Blue equals
                // green in this colour and needs no check.
                if (std::abs(pixel.red() - kFaintRed.red()) <= 3
                    && std::abs(pixel.green() - kFaintRed.green()) <= 3)
                    area |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_NEAR(area.width(), 360, 3);
        EXPECT_NEAR(area.height(), 120, 3);
        EXPECT_NEAR(area.center().x(), page.width() / 2, 2);
        // The watermark sits between the heading row and the place and date.
        const QRect heading = darkBounds(page, QRect(0, 0, page.width(), 110));
        EXPECT_GT(area.center().y(), heading.bottom());
        EXPECT_LT(area.center().y(), 400);
    }
}

TEST_F(ReceiptPdfServiceTest, LongTextsShrinkToStayOnTheOnePage)
{
    insertCompany();
    // The marker is the last word of the text, so finding it on the page shows that the text was
    // printed to its end.
    const QString description = longText(2000, QStringLiteral("FIMDADESCRICAO"));
    ASSERT_EQ(description.size(), 2000);
    const qint64 id = saveReceipt(description, longText(1500, QStringLiteral("FIMDASOBSERVACOES")));
    for (const char *model : {"tressa", "classico", "compacto"}) {
        SCOPED_TRACE(model);
        setPreferences(QString::fromLatin1(model), true, true, true, true,
            QStringLiteral("Documento sem valor fiscal."));
        ReadPdf read(generate(id));
        ASSERT_EQ(read.pageCount(), 1);
        const QString text = flatText(read);
        // Both texts whole, and what comes after them still on the page.
        EXPECT_TRUE(text.contains(QStringLiteral("FIMDADESCRICAO")));
        EXPECT_TRUE(text.contains(QStringLiteral("FIMDASOBSERVACOES")));
        // No ellipsis means that the texts were made to fit by their size and not by cutting.
        EXPECT_FALSE(text.contains(QStringLiteral("…")));
        EXPECT_TRUE(text.contains(QStringLiteral("Recife - PE, 10 de junho de 2024")));
        EXPECT_TRUE(text.contains(QStringLiteral("Documento sem valor fiscal.")));
        EXPECT_TRUE(text.contains(QStringLiteral("Código: VMR-1718000000000-12")));
        EXPECT_GT(countPixels(read.render(0), kGreen, 12), 1500) << "the signature too";
        expectInsideMargins(read.render(0),
            QLatin1String(model) == QLatin1String("compacto")       ? 46
                : QLatin1String(model) == QLatin1String("classico") ? 38
                                                                    : 28);
    }

    // Far too long for any type size: the texts are cut with an ellipsis, the page keeps its end.
    exec(QStringLiteral("UPDATE recibos SET descricao = ? WHERE id = ?"),
        {longText(30000, QStringLiteral("NUNCAIMPRESSO")), id});
    setPreferences(QStringLiteral("tressa"));
    ReadPdf read(generate(id));
    ASSERT_EQ(read.pageCount(), 1);
    const QString text = flatText(read);
    // Here the opposite is expected: the marker at the end of the 30000 characters has to be
    // missing, while the code, which comes after the texts, is still printed.
    EXPECT_TRUE(text.contains(QStringLiteral("…")));
    EXPECT_FALSE(text.contains(QStringLiteral("NUNCAIMPRESSO")));
    EXPECT_TRUE(text.contains(QStringLiteral("Código: VMR-1718000000000-12")));
    expectInsideMargins(read.render(0), 28);
}

TEST_F(ReceiptPdfServiceTest, WithoutCompanyTheIssuerIsVelmoraAndThePlaceIsEmpty)
{
    const qint64 id = saveReceipt();
    ReadPdf read(generate(id));
    const QString text = flatText(read);
    EXPECT_TRUE(text.contains(QStringLiteral("Emitente: Velmora")));
    // With no company there is no city or state, and the date line starts at its comma. The
    // pattern accepts the comma at the start of the text or after a blank, but not after a word.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\s), 10 de junho de 2024"))))
        << text.toStdString();
    EXPECT_EQ(occurrences(text, QStringLiteral("Velmora")), 2) << "issuer row and signature line";
    const QImage page = read.render(0);
    // No company means no image paths, so neither colour should show; the small limit leaves room
    // for stray pixels.
    EXPECT_LT(countPixels(page, kRed, 12), 50);
    EXPECT_LT(countPixels(page, kGreen, 12), 50);
}

TEST_F(ReceiptPdfServiceTest, MissingReceiptAndUnreadableImagesFailWhileMissingFilesAreLeftOut)
{
    // No receipt has been stored yet, so the id cannot exist.
    EXPECT_THROW(generate(999), StateException);

    const qint64 companyId = insertCompany();
    const qint64 id = saveReceipt();
    QFile broken(QDir(documentsDir()).filePath(QStringLiteral("quebrado.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("não é uma imagem");
    // Closing writes the buffered bytes out, so the service finds a file that exists but holds no
    // image.
    broken.close();
    // Each column first points to the broken file and then to one that does not exist. The logo is
    // left on the missing file, which raises no error, so in the second round a failure can only
    // come from the signature.
    for (const char *column : {"logotipo_path", "assinatura_path"}) {
        SCOPED_TRACE(column);
        // A column name cannot be bound as a parameter, so it is put into the statement; the path
        // is bound.
        exec(QStringLiteral("UPDATE empresas SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
            {broken.fileName(), companyId});
        EXPECT_THROW(generate(id), AppError);
        exec(QStringLiteral("UPDATE empresas SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
            {QDir(documentsDir()).filePath(QStringLiteral("sumiu.png")), companyId});
        EXPECT_EQ(ReadPdf(generate(id)).pageCount(), 1);
    }
}

TEST_F(ReceiptPdfServiceTest, ShareOffersThePdfUnderThePaddedNumber)
{
    const qint64 id = saveReceipt();
    // The receipt is stored with number 12 but shared with 7, which shows that the file name comes
    // from the argument, padded to six digits.
    const PdfFile file = awaitTask(service().share(id, 7));
    EXPECT_EQ(file.fileName, QStringLiteral("recibo-000007.pdf"));
    ReadPdf read(file.bytes);
    ASSERT_TRUE(read.loaded());
    EXPECT_TRUE(read.text(0).contains(QStringLiteral("Beatriz Nogueira")));
}

TEST_F(ReceiptPdfServiceTest, RealisticReceiptKeepsEveryPartInEveryModel)
{
    // A logo with a transparent background and a signature stroke, as the company screen saves them.
    QImage logo(480, 240, QImage::Format_ARGB32);
    // A new QImage has undefined content, so it is cleared before anything is painted on it.
    logo.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved; the signature below is done
        // in the same way.
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 143, 0));
        painter.drawEllipse(QRectF(20, 20, 200, 200));
        painter.setBrush(QColor(38, 50, 56));
        painter.drawRect(QRectF(240, 80, 220, 80));
    }
    QImage signature(600, 180, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    {
        QPainter painter(&signature);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 30, 90), 6));
        QPainterPath stroke(QPointF(20, 140));
        stroke.cubicTo(120, 10, 200, 170, 300, 60);
        stroke.cubicTo(380, 0, 450, 170, 580, 40);
        painter.drawPath(stroke);
    }
    // The paths are set by the update below, since the plain colour images are not wanted here.
    const qint64 companyId = insertCompany(false);
    const QString logoPath = QDir(documentsDir()).filePath(QStringLiteral("logo-real.png"));
    const QString signaturePath = QDir(documentsDir()).filePath(QStringLiteral("assinatura-real.png"));
    ASSERT_TRUE(logo.save(logoPath));
    ASSERT_TRUE(signature.save(signaturePath));
    exec(QStringLiteral("UPDATE empresas SET logotipo_path = ?, assinatura_path = ? WHERE id = ?"),
        {logoPath, signaturePath, companyId});
    // The long description wraps over several lines and the notes hold a line break of their own;
    // the checks look for the last words of both.
    const qint64 id = saveReceipt(
        QStringLiteral(
            "Instalação elétrica completa do galpão: quadro de distribuição trifásico com 24 "
            "disjuntores, barramento de cobre, aterramento com três hastes, cabeamento de todos os "
            "circuitos de força e iluminação, luminárias LED de 200 W no pé-direito alto e laudo "
            "técnico com ART, conforme o orçamento aprovado nº 27."),
        QStringLiteral("Pagamento em duas parcelas: 50% na aprovação (PIX) e 50% na entrega.\n"
                       "Garantia de 90 dias sobre a mão de obra."));
    // Seven digits of cents bring in the thousands dot: 1234567 is printed as R$ 12.345,67.
    exec(QStringLiteral("UPDATE recibos SET valor_centavos = 1234567 WHERE id = ?"), {id});
    for (const char *model : {"tressa", "classico", "compacto"}) {
        SCOPED_TRACE(model);
        setPreferences(QString::fromLatin1(model), true, true, true, true,
            QStringLiteral("Este recibo não substitui a nota fiscal de serviço."));
        ReadPdf read(generate(id));
        ASSERT_EQ(read.pageCount(), 1);
        const QString text = flatText(read);
        for (const QString &expected :
            {QStringLiteral("R$ 12.345,67"), QStringLiteral("conforme o orçamento aprovado nº 27."),
                QStringLiteral("Garantia de 90 dias sobre a mão de obra."),
                QStringLiteral("Recife - PE, 10 de junho de 2024"),
                QStringLiteral("Este recibo não substitui a nota fiscal de serviço."),
                QStringLiteral("Código: VMR-1718000000000-12")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        const QImage page = read.render(0);
        // A thin smoothed line leaves far fewer pixels of its pure colour than a filled rectangle,
        // hence the wider tolerance and the lower count than for the green signature.
        EXPECT_GT(countPixels(page, QColor(20, 30, 90), 20), 150) << "the signature stroke";
        expectInsideMargins(page,
            QLatin1String(model) == QLatin1String("compacto")       ? 46
                : QLatin1String(model) == QLatin1String("classico") ? 38
                                                                    : 28);
    }
}
