/*
 * Checks QuotePdfService from database rows to finished PDF: the tests store a quote with its
 * client and, where needed, a company and preferences, generate the document, then read it back as
 * text and as rendered pixels. Text checks cover wording, formats and repetition, while pixel
 * counts find the logo, the signature and the accent colours, which text extraction cannot show. A
 * quote must be saved before its PDF is requested, but company and preference rows may be added or
 * changed afterwards, because they take effect at generation. Several tests use this to regenerate
 * one quote under different settings.
 */
#include "core/errors.h"
#include "core/pdf/pdf_flow.h"
#include "features/quotes/data/quote_pdf_service.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/repository_fixture.h"
#include "support/pdf_reading.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

// Pixel counts tell images and accents apart by colour alone, so these two must stay clearly
// different from each other and from the three accent colours below.
const QColor kRed(220, 20, 20); // the test logo
const QColor kGreen(20, 160, 40); // the test signature
// Accents expected for the models classico, moderno and minimalista. The first is also expected
// when there is no preferences row and when the stored model name is unknown.
const QColor kClassico(0x0D, 0x47, 0xA1);
const QColor kModerno(0x00, 0x79, 0x6B);
const QColor kMinimalista(0x42, 0x42, 0x42);

} // namespace

// The helpers block until their database work is done, so a test can use the returned ids at once.
// GoogleTest builds a new fixture object for each test, so the service kept here is shared by the
// generate calls of one test but not between tests.
class QuotePdfServiceTest : public RepositoryFixture
{
protected:
    // Builds the service on first use and returns the same one afterwards. Tests that change rows
    // between two generate calls therefore also prove that the service keeps no stale data from
    // the earlier call.
    QuotePdfService &service()
    {
        if (!m_service)
            m_service = std::make_unique<QuotePdfService>(database());
        return *m_service;
    }

    // Writes a solid 300 x 100 image into the documents directory and returns its full path. A
    // failed save marks the test as failed but does not stop it, so the path comes back either
    // way. An existing file of the same name is overwritten.
    QString imageFile(const QString &name, const QColor &colour, const char *format = "PNG")
    {
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(documentsDir()).filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Stores a company with both a legal and a trade name, so tests can tell which one is printed.
    // The document is kept as bare digits, 11222333000181, and is expected in the PDF as
    // 11.222.333/0001-81. With withImages false both image paths stay unset. Returns the new row's
    // id, which tests need to change the paths later.
    qint64 insertCompany(bool withImages = true)
    {
        EmpresasCompanion company;
        company.razaoSocial = QStringLiteral("Oficina Aurora Serviços Elétricos Ltda");
        company.nomeFantasia = OptText(QStringLiteral("Aurora Elétrica"));
        company.documento = OptText(QStringLiteral("11222333000181"));
        if (withImages) {
            company.logotipoPath = OptText(imageFile(QStringLiteral("logotipo.png"), kRed));
            company.assinaturaPath = OptText(imageFile(QStringLiteral("assinatura.png"), kGreen));
        }
        // The lambda captures company by value, so the job owns its data wherever and whenever it
        // runs.
        return awaitFuture(database().run([company](Connection &c) { return c.insert<Empresa>(company); }));
    }

    // Passing {} still inserts a row, with no field set by the test. That row is what the later
    // UPDATE statements on configuracoes_documentos act on: without it they would match nothing
    // and the PDF would be generated as if no preferences existed.
    void insertPreferences(const ConfiguracoesDocumentosCompanion &values)
    {
        awaitFuture(database().run([values](Connection &c) { c.insert<ConfiguracoesDocumento>(values); }));
    }

    // The second and third arguments extend the column list and the value list of the insert, so
    // both begin with a comma and must name the same seven fields in the same order. Phone,
    // document and CEP are stored as digits; the masks seen in the PDF are added later.
    qint64 insertFullClient()
    {
        return insertClient(QStringLiteral("Beatriz Nogueira"),
            QStringLiteral(", documento, telefone, endereco, numero, cidade, uf, cep"),
            QStringLiteral(", '12345678909', '81999998888', 'Rua das Flores', '120', 'Recife', 'PE', "
                           "'50000000'"));
    }

    // Saves a draft through QuotesRepository and returns its id. Each generated line has quantity
    // 1500, in thousandths, and price 10001, in cents: 1,500 x R$ 100,01 = 150,015, which is
    // expected as R$ 150,02. With items 0 the draft starts without lines and adjust has to supply
    // them.
    qint64 saveQuote(qint64 clientId, int items, const std::function<void(QuoteDraft &)> &adjust = {})
    {
        QuoteDraft draft;
        draft.clientId = clientId;
        draft.issueDate = now;
        draft.validUntil = now.addDays(7);
        draft.status = QStringLiteral("rascunho");
        draft.discountType = QStringLiteral("valor");
        draft.surchargeType = QStringLiteral("valor");
        // The number is padded to three digits so that no name is part of another. Unpadded,
        // "Serviço 1" would also be found inside "Serviço 10" and the occurrence counts would be
        // wrong.
        for (int i = 1; i <= items; ++i)
            draft.items.append({QStringLiteral("Serviço %1").arg(i, 3, 10, QLatin1Char('0')), 1500, 10001});
        // Runs after the defaults are set, so it can override any of them as well as append items.
        if (adjust)
            adjust(draft);
        QuotesRepository repository(database(), clock());
        return awaitFuture(repository.save(draft));
    }

    // Waits for the asynchronous result. Errors raised by the service come out here as exceptions,
    // which the EXPECT_THROW checks depend on.
    QByteArray generate(qint64 id) { return awaitTask(service().generate(id)); }

private:
    std::unique_ptr<QuotePdfService> m_service;
};

// Establishes the defaults: with no preferences row, all optional lines, both images and the
// classico accent appear. The amounts also fix the rounding order. Two lines of 150,015 are
// rounded to 150,02 each and then added, giving R$ 300,04; adding first would give 300,03.
TEST_F(QuotePdfServiceTest, WithoutPreferencesEverythingIsShownInTheClassicModel)
{
    insertCompany();
    const qint64 id = saveQuote(insertFullClient(), 2, [](QuoteDraft &d) {
        d.paymentMethod = QStringLiteral("PIX");
        d.paymentTerms = QStringLiteral("50% na aprovação");
        d.notes = QStringLiteral("Material incluso.");
    });
    // Read back because the expected address is the one stored with the quote, not one assembled
    // by the test.
    const Orcamento stored = rows<Orcamento>(QStringLiteral("id = ?"), {id}).at(0);

    const QByteArray pdf = generate(id);
    EXPECT_TRUE(embedsRoboto(pdf));
    ReadPdf read(pdf);
    // A failed ASSERT leaves the test at once, so the page reads below run only on a document that
    // loaded and has exactly one page.
    ASSERT_TRUE(read.loaded());
    ASSERT_EQ(read.pageCount(), 1);
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Title), QString());
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Author), QString());
    EXPECT_EQ(read.metaData(QPdfDocument::MetaDataField::Creator), QString());

    const QString text = read.text(0);
    for (const QString &expected :
        {QStringLiteral("Aurora Elétrica"), QStringLiteral("CPF/CNPJ: 11.222.333/0001-81"),
            QStringLiteral("ORÇAMENTO Nº 1"), QStringLiteral("Emissão: 14/03/2025"),
            QStringLiteral("Validade: 21/03/2025"), QStringLiteral("CLIENTE"),
            QStringLiteral("Beatriz Nogueira"), QStringLiteral("CPF/CNPJ: 123.456.789-09"),
            QStringLiteral("Contato: (81) 99999-8888"),
            // The stored address ends with the CEP's digits, printed masked.
            QString(*stored.clienteEndereco).replace(QStringLiteral("50000000"), QStringLiteral("50000-000")),
            QStringLiteral("Descrição"), QStringLiteral("Qtd."), QStringLiteral("Valor unit."),
            QStringLiteral("Total"), QStringLiteral("Serviço 002"), QStringLiteral("1,500"),
            QStringLiteral("R$ 100,01"), QStringLiteral("R$ 150,02"), QStringLiteral("Subtotal"),
            QStringLiteral("R$ 300,04"), QStringLiteral("TOTAL"), QStringLiteral("PAGAMENTO"),
            QStringLiteral("Forma: PIX"), QStringLiteral("Condição: 50% na aprovação"),
            QStringLiteral("OBSERVAÇÕES"), QStringLiteral("Material incluso."),
            QStringLiteral("Página 1 de 1")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Oficina Aurora")))
        << "the trade name wins over the legal name";
    EXPECT_EQ(occurrences(text, QStringLiteral("Aurora Elétrica")), 2) << "header and signature line";

    const QImage page = read.render(0);
    EXPECT_GT(countPixels(page, kClassico, 4), 4000) << "the item table's header band";
    EXPECT_GT(countPixels(page, kRed, 12), 500) << "the logo";
    EXPECT_GT(countPixels(page, kGreen, 12), 1500) << "the signature";
}

TEST_F(QuotePdfServiceTest, PreferenceFlagsHideTheirLines)
{
    insertCompany();
    const qint64 id = saveQuote(insertFullClient(), 1);
    insertPreferences({});
    // One flag to switch off, the texts that must then vanish, texts that must survive, and
    // whether each image is still expected. The kept texts show that a flag hides its own lines
    // and nothing more.
    struct Case
    {
        const char *column;
        QStringList hidden;
        QStringList kept;
        bool logo;
        bool signature;
    };
    const QString address = QStringLiteral("Rua das Flores, 120, Recife, PE, 50000-000");
    // The first case looks for the bare label "CPF/CNPJ", so it covers the issuer's and the
    // client's document together. The address case keeps the issuer's document, and the two image
    // cases hide no listed text.
    const std::vector<Case> cases = {
        {"mostrar_documento", {QStringLiteral("CPF/CNPJ")}, {QStringLiteral("Contato: "), address}, true,
            true},
        {"mostrar_telefone", {QStringLiteral("Contato: ")},
            {QStringLiteral("CPF/CNPJ: 123.456.789-09"), address}, true, true},
        {"mostrar_endereco", {address},
            {QStringLiteral("Contato: "), QStringLiteral("CPF/CNPJ: 11.222.333/0001-81")}, true, true},
        {"mostrar_logomarca", {}, {QStringLiteral("Contato: ")}, false, true},
        {"mostrar_assinatura", {}, {QStringLiteral("Contato: ")}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Switches every flag back on before one is cleared. Without this reset, the flags cleared
        // by earlier cases would stay off and each case would test a growing combination.
        exec(QStringLiteral(
            "UPDATE configuracoes_documentos SET mostrar_logomarca = 1, mostrar_assinatura = 1, "
            "mostrar_documento = 1, mostrar_telefone = 1, mostrar_endereco = 1"));
        // A column name cannot be bound as an SQL parameter, so it is inserted into the statement
        // text; the names come from the literals above.
        exec(QStringLiteral("UPDATE configuracoes_documentos SET %1 = 0").arg(QLatin1String(c.column)));
        ReadPdf read(generate(id));
        const QString text = read.text(0);
        for (const QString &hidden : c.hidden)
            EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString();
        for (const QString &kept : c.kept)
            EXPECT_TRUE(text.contains(kept)) << kept.toStdString();
        const QImage page = read.render(0);
        EXPECT_EQ(countPixels(page, kRed, 12) > 500, c.logo);
        EXPECT_EQ(countPixels(page, kGreen, 12) > 1500, c.signature);
        // Hiding the signature also removes the name line beneath it, so the trade name drops from
        // two occurrences to the one in the header.
        EXPECT_EQ(occurrences(text, QStringLiteral("Aurora Elétrica")), c.signature ? 2 : 1);
    }
}

TEST_F(QuotePdfServiceTest, DiscountAndSurchargeLinesShowTheSettingNotTheAmount)
{
    const qint64 id = saveQuote(insertClient(QStringLiteral("Carlos")), 1);
    // Amounts of kind "valor" are in cents and those of kind "percentual" in hundredths of a
    // percent: 1250 reads as R$ 12,50 and 550 as 5,50%. The smallest value, 1, must still print,
    // as R$ 0,01 or 0,01%, while zero and negative values give no line.
    struct Case
    {
        const char *discountKind;
        qint64 discount;
        const char *surchargeKind;
        qint64 surcharge;
        QString discountLine; // empty: no "Desconto" line
        QString surchargeLine;
    };
    const std::vector<Case> cases = {
        {"percentual", 550, "valor", 0, QStringLiteral("Desconto - 5,50%"), {}},
        {"valor", 1250, "percentual", 1000, QStringLiteral("Desconto - R$ 12,50"),
            QStringLiteral("Acréscimo 10,00%")},
        {"valor", 0, "valor", 300, {}, QStringLiteral("Acréscimo R$ 3,00")},
        {"percentual", -100, "valor", -5, {}, {}},
        {"valor", 1, "percentual", 1, QStringLiteral("Desconto - R$ 0,01"),
            QStringLiteral("Acréscimo 0,01%")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.discountKind << c.discount << " " << c.surchargeKind << c.surcharge);
        // Updates the quote row directly instead of saving a new draft, so the case values,
        // negative ones included, reach the service exactly as listed.
        exec(
            QStringLiteral("UPDATE orcamentos SET desconto_tipo = ?, desconto_valor = ?, acrescimo_tipo = ?, "
                           "acrescimo_valor = ? WHERE id = ?"),
            {QString::fromLatin1(c.discountKind), c.discount, QString::fromLatin1(c.surchargeKind),
                c.surcharge, id});
        ReadPdf read(generate(id));
        // Label and value of a line are read as one line of text.
        QString text = read.text(0);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Compares presence in both directions: a line must appear when one is expected and must
        // be absent when the expected text is empty.
        EXPECT_EQ(text.contains(QStringLiteral("Desconto")), !c.discountLine.isEmpty());
        EXPECT_EQ(text.contains(QStringLiteral("Acréscimo")), !c.surchargeLine.isEmpty());
        if (!c.discountLine.isEmpty()) {
            EXPECT_TRUE(text.contains(c.discountLine)) << text.toStdString();
        }
        if (!c.surchargeLine.isEmpty()) {
            EXPECT_TRUE(text.contains(c.surchargeLine)) << text.toStdString();
        }
        // The subtotal is the sum before discount and surcharge, so it stays at R$ 150,02 in all
        // cases.
        EXPECT_TRUE(text.contains(QStringLiteral("Subtotal R$ 150,02")));
    }
}

TEST_F(QuotePdfServiceTest, LongQuoteContinuesOverPagesWithTheHeaderOnEach)
{
    // The company has no image files here, so the three pages checked below result from text and
    // table rows alone.
    insertCompany(false);
    const int items = 50;
    const qint64 id = saveQuote(
        insertFullClient(), items, [](QuoteDraft &d) { d.notes = QStringLiteral("Observação final."); });
    ReadPdf read(generate(id));
    ASSERT_EQ(read.pageCount(), 3);
    QString all;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const QString text = read.text(page);
        EXPECT_TRUE(text.contains(QStringLiteral("Aurora Elétrica")));
        EXPECT_TRUE(text.contains(QStringLiteral("CPF/CNPJ: 11.222.333/0001-81")));
        // Page indexes start at 0 but printed labels at 1, so index 0 must show the label for page
        // 1 of 3.
        EXPECT_TRUE(text.contains(PdfFlow::pageLabel(page + 1, 3)));
        all += text;
    }
    EXPECT_EQ(occurrences(read.text(0), QStringLiteral("ORÇAMENTO Nº")), 1);
    EXPECT_EQ(occurrences(all, QStringLiteral("ORÇAMENTO Nº")), 1) << "the body is not repeated";
    EXPECT_TRUE(read.text(1).contains(QStringLiteral("Descrição"))) << "the table header repeats";
    // Exactly one occurrence over the joined pages catches both a row lost at a page break and a
    // row drawn again on the next page.
    for (int i = 1; i <= items; ++i) {
        const QString name = QStringLiteral("Serviço %1").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(occurrences(all, name), 1) << name.toStdString();
    }
    EXPECT_TRUE(read.text(2).contains(QStringLiteral("Observação final.")));
}

// With no company row, the issuer falls back to a built-in name. It is found once, so there is no
// name line under a signature. The client has no document either, which is why the label
// "CPF/CNPJ" must be missing altogether.
TEST_F(QuotePdfServiceTest, WithoutCompanyTheIssuerIsVelmoraWithoutDocumentOrSignature)
{
    const qint64 id = saveQuote(insertClient(QStringLiteral("Daniela")), 1);
    ReadPdf read(generate(id));
    const QString text = read.text(0);
    EXPECT_EQ(occurrences(text, QStringLiteral("Velmora")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("CPF/CNPJ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Daniela")));
}

TEST_F(QuotePdfServiceTest, TheModelColoursTheTableHeaderBand)
{
    const qint64 id = saveQuote(insertClient(QStringLiteral("Eduardo")), 1);
    insertPreferences({});
    // filled tells whether the model paints the table header band in its accent. For minimalista
    // it is false, and the accent is then expected only in smaller amounts, such as the issuer
    // name. The unknown name desconhecido must give the classico result.
    struct Case
    {
        const char *model;
        QColor band;
        bool filled;
    };
    for (const Case &c : {Case{"classico", kClassico, true}, Case{"moderno", kModerno, true},
             Case{"minimalista", kMinimalista, false}, Case{"desconhecido", kClassico, true}}) {
        SCOPED_TRACE(c.model);
        exec(QStringLiteral("UPDATE configuracoes_documentos SET modelo_orcamento = ?"),
            {QString::fromLatin1(c.model)});
        const QImage page = ReadPdf(generate(id)).render(0);
        // A band across the content width is thousands of pixels; the issuer name alone is not.
        EXPECT_EQ(countPixels(page, c.band, 4) > 4000, c.filled);
        // Makes sure no other model's accent leaks in. For minimalista both colours are checked,
        // for the others just the one that is not their own.
        for (const QColor &other : {kClassico, kModerno}) {
            if (other != c.band) {
                EXPECT_LT(countPixels(page, other, 4), 200);
            }
        }
        EXPECT_GT(countPixels(page, c.band, 30), 60) << "the issuer name in the accent colour";
    }
}

TEST_F(QuotePdfServiceTest, MissingQuoteAndUnreadableImagesFailWhileMissingFilesAreLeftOut)
{
    // No quote has been saved yet, so id 999 cannot exist.
    EXPECT_THROW(generate(999), StateException);

    const qint64 companyId = insertCompany();
    const qint64 id = saveQuote(insertClient(QStringLiteral("Fernanda")), 1);
    QFile broken(QDir(documentsDir()).filePath(QStringLiteral("quebrado.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("não é uma imagem");
    // Closing flushes the buffered bytes to disk, so the service meets a file that exists with
    // content that is not an image.
    broken.close();
    // In each round the path first points to the unreadable file, which must fail, then to a file
    // that does not exist, which must be skipped. The logo path keeps the missing file in the
    // second round, so the failure there can come only from the signature.
    for (const char *column : {"logotipo_path", "assinatura_path"}) {
        SCOPED_TRACE(column);
        exec(QStringLiteral("UPDATE empresas SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
            {broken.fileName(), companyId});
        EXPECT_THROW(generate(id), AppError);
        exec(QStringLiteral("UPDATE empresas SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
            {QDir(documentsDir()).filePath(QStringLiteral("sumiu.png")), companyId});
        EXPECT_EQ(ReadPdf(generate(id)).pageCount(), 1);
    }
}

// The file name is built from the number the caller passes, not from the stored quote: the first
// quote of a test prints as Nº 1, yet 27 has to appear in the name.
TEST_F(QuotePdfServiceTest, ShareOffersThePdfUnderThePlainNumber)
{
    const qint64 id = saveQuote(insertClient(QStringLiteral("Gustavo")), 1);
    const PdfFile file = awaitTask(service().share(id, 27));
    EXPECT_EQ(file.fileName, QStringLiteral("orcamento-27.pdf"));
    ReadPdf read(file.bytes);
    ASSERT_TRUE(read.loaded());
    EXPECT_TRUE(read.text(0).contains(QStringLiteral("Gustavo")));
}

TEST_F(QuotePdfServiceTest, RealisticQuoteKeepsEveryPartInEveryModel)
{
    // A logo with a transparent background and a signature stroke, as the company screen saves them.
    QImage logo(480, 240, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared to transparent before anything is
    // drawn.
    logo.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved below; the signature is drawn
        // the same way.
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 143, 0));
        painter.setPen(Qt::NoPen);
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
    const QString logoPath = QDir(documentsDir()).filePath(QStringLiteral("logotipo.png"));
    const QString signaturePath = QDir(documentsDir()).filePath(QStringLiteral("assinatura.png"));
    ASSERT_TRUE(logo.save(logoPath));
    ASSERT_TRUE(signature.save(signaturePath));
    EmpresasCompanion company;
    company.razaoSocial = QStringLiteral("Oficina Aurora Serviços Elétricos Ltda");
    company.nomeFantasia = OptText(QStringLiteral("Aurora Elétrica"));
    company.documento = OptText(QStringLiteral("11222333000181"));
    company.logotipoPath = OptText(logoPath);
    company.assinaturaPath = OptText(signaturePath);
    awaitFuture(database().run([company](Connection &c) { c.insert<Empresa>(company); }));
    ConfiguracoesDocumentosCompanion preferences;
    preferences.textoPadrao = OptText(QStringLiteral(
        "Orçamento sujeito a confirmação de disponibilidade. Valores válidos até a data de validade."));
    insertPreferences(preferences);

    // Passes 0 so that only the ten lines added here are in the quote. The three lists are read by
    // the same index and must stay equally long. As an example, index 2 is 125500 thousandths at
    // 390 cents: 125,500 m x R$ 3,90 = R$ 489,45.
    const qint64 id = saveQuote(insertFullClient(), 0, [](QuoteDraft &d) {
        const QStringList descriptions = {QStringLiteral("Ponto de tomada 20 A"),
            QStringLiteral("Instalação de quadro de distribuição com 12 disjuntores, barramento de cobre e "
                           "identificação de todos os circuitos"),
            QStringLiteral("Cabo flexível 2,5 mm² (metro)"), QStringLiteral("Luminária LED de embutir 24 W"),
            QStringLiteral("Interruptor paralelo"), QStringLiteral("Eletroduto corrugado 25 mm (metro)"),
            QStringLiteral("Mão de obra especializada (hora)"), QStringLiteral("Disjuntor DR 40 A"),
            QStringLiteral("Aterramento com haste de cobre"), QStringLiteral("Laudo técnico com ART")};
        const qint64 quantities[] = {8000, 1000, 125500, 6000, 2000, 40000, 16000, 1000, 1000, 1000};
        const qint64 prices[] = {4590, 189000, 390, 8990, 2750, 320, 12000, 21990, 35000, 150000};
        for (int i = 0; i < 10; ++i)
            d.items.append({descriptions[i], quantities[i], prices[i]});
        d.discountType = QStringLiteral("percentual");
        d.discountValue = 550;
        d.surchargeType = QStringLiteral("valor");
        d.surchargeValue = 2500;
        d.paymentMethod = QStringLiteral("PIX ou cartão de crédito");
        d.paymentTerms = QStringLiteral("50% na aprovação e 50% na entrega");
        d.notes = QStringLiteral("Material incluso. Garantia de 90 dias sobre a mão de obra.\n"
                                 "Execução em até 5 dias úteis após a aprovação.");
    });
    for (const char *model : {"classico", "moderno", "minimalista"}) {
        SCOPED_TRACE(model);
        exec(QStringLiteral("UPDATE configuracoes_documentos SET modelo_orcamento = ?"),
            {QString::fromLatin1(model)});
        ReadPdf read(generate(id));
        // Ten items and every optional block take the table and totals to the foot of page 1.
        ASSERT_EQ(read.pageCount(), 2);
        const QString text = read.allText();
        // Long texts are matched by a short phrase, since a line break inside the wrapped text
        // would defeat a search for the whole. The phrases cover the last item, discount,
        // surcharge, terms, notes, default text and both page labels.
        for (const QString &expected :
            {QStringLiteral("Laudo técnico com ART"), QStringLiteral("125,500"), QStringLiteral("- 5,50%"),
                QStringLiteral("R$ 25,00"), QStringLiteral("Condição: 50% na aprovação"),
                QStringLiteral("Execução em até 5 dias úteis"), QStringLiteral("Valores válidos até a data"),
                QStringLiteral("Página 1 de 2"), QStringLiteral("Página 2 de 2")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        EXPECT_EQ(occurrences(text, QStringLiteral("Aurora Elétrica")), 3) << "two headers and the signature";
        EXPECT_TRUE(read.text(0).contains(QStringLiteral("TOTAL"))) << "the totals stay with the table";
    }
}

TEST_F(QuotePdfServiceTest, TotalsAndSignatureAreNeverCutByAPageBreak)
{
    insertCompany();
    const qint64 clientId = insertFullClient();
    // One more item each time moves the table's end down by a row, so the page break falls below,
    // inside and above the signature, then the totals block, until the table's end and the totals
    // are on the second page together.
    int totalsMoved = 0;
    int signatureMoved = 0;
    for (int items = 4; items <= 40; ++items) {
        SCOPED_TRACE(items);
        // Each round saves a further quote for the same client. The surcharge keeps the default
        // kind "valor", so 1000 means R$ 10,00, while the discount of 500 is 5,00%. Both are
        // needed for their lines to be present in the totals block.
        const qint64 id = saveQuote(clientId, items, [](QuoteDraft &d) {
            d.discountType = QStringLiteral("percentual");
            d.discountValue = 500;
            d.surchargeValue = 1000;
        });
        ReadPdf read(generate(id));
        ASSERT_GE(read.pageCount(), 1);
        const QString lastItem = QStringLiteral("Serviço %1").arg(items, 3, 10, QLatin1Char('0'));
        // -1 means not found on any page. The assertions after the page loop rely on it to tell a
        // missing block from one on page 0.
        int lastItemPage = -1;
        int totalsPage = -1;
        int signaturePage = -1;
        int namePage = -1;
        for (int page = 0; page < read.pageCount(); ++page) {
            const QString text = read.text(page);
            if (text.contains(lastItem))
                lastItemPage = page;
            // The search is case-sensitive, so neither the column heading "Total" nor "Subtotal"
            // is mistaken for the grand total line.
            if (text.contains(QStringLiteral("TOTAL"))) {
                totalsPage = page;
                for (const QString &line :
                    {QStringLiteral("Subtotal"), QStringLiteral("Desconto"), QStringLiteral("Acréscimo")})
                    EXPECT_TRUE(text.contains(line))
                        << "the totals lines stay with TOTAL: " << line.toStdString();
            }
            // The issuer heads every page; a second time is the name line under the signature.
            if (occurrences(text, QStringLiteral("Aurora Elétrica")) == 2)
                namePage = page;
            // The threshold is lower than the 1500 used in other tests because this page is
            // rendered with the factor 0.5.
            if (countPixels(read.render(page, 0.5), kGreen, 12) > 300)
                signaturePage = page;
        }
        ASSERT_NE(totalsPage, -1);
        ASSERT_NE(signaturePage, -1);
        // If no page shows the issuer twice, namePage is still -1 and this fails, because
        // signaturePage is known to be a real page by now.
        EXPECT_EQ(signaturePage, namePage) << "the signature and its name line on one page";
        // Counts the rounds where a block moved on alone: totals on page 1 while the last item is
        // on page 0, or the signature on page 1 while the totals are still on page 0.
        if (totalsPage > lastItemPage)
            ++totalsMoved;
        if (signaturePage > totalsPage)
            ++signatureMoved;
        // Stops once all three layouts have been seen: totals moved alone, signature moved alone,
        // and the table's end together with the totals beyond the first page. Further rounds would
        // only generate more PDFs; 40 items is the upper limit.
        if (totalsMoved > 0 && signatureMoved > 0 && lastItemPage > 0 && totalsPage == lastItemPage)
            break;
    }
    // The fixture did put each block at the foot of a page.
    EXPECT_GT(totalsMoved, 0);
    EXPECT_GT(signatureMoved, 0);
}
