#include "core/errors.h"
#include "features/promissory_notes/data/promissory_note_pdf_service.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/repository_fixture.h"
#include "support/pdf_reading.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Page texts with every run of blanks and line ends as one space, so that a wrapped line reads
// as typed.
QString flat(ReadPdf &pdf, int page)
{
    return pdf.text(page).simplified();
}

// The vertical runs of dark pixels in column `x` of `image`, as [top, bottom] pairs in pixels.
std::vector<std::pair<int, int>> darkRuns(const QImage &image, int x)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = 0; y < image.height(); ++y) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            runs.emplace_back(start, y - 1);
            start = -1;
        }
    }
    if (start >= 0)
        runs.emplace_back(start, image.height() - 1);
    return runs;
}

} // namespace

class PromissoryNotePdfServiceTest : public RepositoryFixture
{
protected:
    PromissoryNotePdfService &service()
    {
        if (!m_service)
            m_service = std::make_unique<PromissoryNotePdfService>(database());
        return *m_service;
    }

    struct Company
    {
        OptText documento = OptText(QStringLiteral("11222333000181"));
        OptText cidade = OptText(QStringLiteral("Olinda"));
        OptText uf = OptText(QStringLiteral("PE"));
    };
    void insertCompany(const Company &values)
    {
        EmpresasCompanion company;
        company.razaoSocial = QStringLiteral("Oficina Aurora Serviços Elétricos Ltda");
        company.nomeFantasia = OptText(QStringLiteral("Aurora Elétrica"));
        company.documento = values.documento;
        company.cidade = values.cidade;
        company.uf = values.uf;
        awaitFuture(database().run([company](Connection &c) { c.insert<Empresa>(company); }));
    }
    void insertCompany() { insertCompany(Company{}); }

    qint64 insertFullClient(const QString &name = QStringLiteral("Beatriz Nogueira"),
        const QString &document = QStringLiteral("12345678909"))
    {
        return insertClient(name, QStringLiteral(", documento, endereco, numero, bairro, cidade, uf, cep"),
            QStringLiteral(", '%1', 'Rua das Flores', '120', 'Boa Vista', 'Recife', 'PE', '50000000'")
                .arg(document));
    }

    qint64 saveNote(
        qint64 clientId, qint64 total, qint64 count, const QString &reference = {}, const QString &notes = {})
    {
        PromissoryNoteDraft draft;
        draft.clientId = clientId;
        draft.totalCents = total;
        draft.installmentCount = count;
        draft.firstDueDate = QDateTime(QDate(2025, 4, 14), QTime(0, 0));
        draft.reference = reference;
        draft.notes = notes;
        draft.status = QStringLiteral("pendente");
        PromissoryNotesRepository repository(database(), clock());
        const qint64 id = awaitFuture(repository.save(draft));
        // Issued "now" (the schema stamps the real time).
        exec(QStringLiteral("UPDATE notas_promissorias SET criado_em = ? WHERE id = ?"), {seconds(now), id});
        return id;
    }

    QByteArray generate(qint64 id) { return awaitTask(service().generate(id)); }
    QByteArray generateBatch(const QList<qint64> &ids) { return awaitTask(service().generateBatch(ids)); }

private:
    std::unique_ptr<PromissoryNotePdfService> m_service;
};

TEST_F(PromissoryNotePdfServiceTest, GenerateGivesOnePagePerInstalmentWithItsOwnTexts)
{
    insertCompany();
    const qint64 id = saveNote(insertFullClient(), 1000000, 3, QStringLiteral("Compra de móveis"),
        QStringLiteral("Entrega em maio"));

    const QByteArray pdf = generate(id);
    EXPECT_TRUE(embedsRoboto(pdf));
    ReadPdf read(pdf);
    ASSERT_TRUE(read.loaded());
    ASSERT_EQ(read.pageCount(), 3);

    // R$ 10.000,00 in three: the first instalment takes the centavo that does not divide.
    struct Page
    {
        QString due;
        QString longDue;
        QString value;
        QString words;
    };
    const std::vector<Page> pages{
        {"14/04/2025", "14 de abril de 2025", "***3.333,34***",
            "*** TRÊS MIL, TREZENTOS E TRINTA E TRÊS REAIS E TRINTA E QUATRO CENTAVOS ***"},
        {"14/05/2025", "14 de maio de 2025", "***3.333,33***",
            "*** TRÊS MIL, TREZENTOS E TRINTA E TRÊS REAIS E TRINTA E TRÊS CENTAVOS ***"},
        {"14/06/2025", "14 de junho de 2025", "***3.333,33***",
            "*** TRÊS MIL, TREZENTOS E TRINTA E TRÊS REAIS E TRINTA E TRÊS CENTAVOS ***"},
    };
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        const QString text = flat(read, page);
        const Page &expected = pages[size_t(page)];
        for (const QString &line : {
                 QStringLiteral("Vencimento, ") + expected.due,
                 QStringLiteral("NOTA PROMISSÓRIA"),
                 QStringLiteral("Nº 000001"),
                 expected.value,
                 QStringLiteral("Aos ") + expected.longDue,
                 QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA a Aurora Elétrica - CPF/CNPJ "
                                "11.222.333/0001-81."),
                 QStringLiteral("Ou à sua ordem a quantia de ") + expected.words
                     + QStringLiteral(" em moeda corrente deste País."),
                 QStringLiteral("Referente a: Compra de móveis"),
                 QStringLiteral("Pagável em: Recife - PE"),
                 QStringLiteral("EMITENTE: Beatriz Nogueira"),
                 QStringLiteral("CPF/CNPJ: 123.456.789-09"),
                 QStringLiteral("ENDEREÇO: Rua das Flores, 120 - Boa Vista - Recife - PE - 50000-000"),
                 QStringLiteral("Parcela %1/3 - Código VMR-NP-000001-%1").arg(page + 1),
                 QStringLiteral("Recife - PE, 14 de março de 2025"),
                 QStringLiteral("Assinatura do cliente/emitente"),
                 QStringLiteral("Observações: Entrega em maio"),
             })
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\nin: " << text.toStdString();
        EXPECT_EQ(occurrences(text, QStringLiteral("NOTA PROMISSÓRIA a")), 1);
        // The strip is read as a column of its own.
        EXPECT_TRUE(read.compactText(page).contains(QStringLiteral("BRASIL")));
    }
}

// The strip's word is turned a quarter, reading down: its ink is tall and narrow, inside the
// strip between the frame and the grey rule, and vertically centred on the 255 pt block.
TEST_F(PromissoryNotePdfServiceTest, TheBrasilStripIsTurnedAndCentredInTheStrip)
{
    insertCompany();
    ReadPdf read(generate(saveNote(insertFullClient(), 50000, 1)));
    ASSERT_EQ(read.pageCount(), 1);
    const qreal scale = 3;
    const QImage page = read.render(0, scale);
    // Inside the frame (28 + 0.8) and left of the rule (28 + 0.8 + 28).
    const QRect strip(int((28 + 2) * scale), int((22 + 2) * scale), int(24 * scale), int(250 * scale));
    const QRect ink = darkBounds(page, strip);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 3 * ink.width());
    const qreal centreY = ink.center().y() / scale;
    EXPECT_NEAR(centreY, 22 + 255 / 2.0, 2);
    const qreal centreX = ink.center().x() / scale;
    EXPECT_NEAR(centreX, 28 + 0.8 + 14, 2);
}

// Where the note is payable and to whom, from the client, the company or neither.
TEST_F(PromissoryNotePdfServiceTest, PlaceAndPayeeComeFromTheClientThenTheCompany)
{
    struct Case
    {
        const char *name;
        bool company;
        Company values;
        bool clientWithPlace;
        QString payable;
        QString payee;
        QString placeAndDate;
    };
    const std::vector<Case> cases{
        {"client elsewhere than the company", true, {}, true, "Pagável em: Recife - PE",
            "a Aurora Elétrica - CPF/CNPJ 11.222.333/0001-81.", "Recife - PE, 14 de março de 2025"},
        {"client without city nor state", true, {}, false, "Pagável em: Olinda - PE",
            "a Aurora Elétrica - CPF/CNPJ 11.222.333/0001-81.", "Olinda - PE, 14 de março de 2025"},
        {"company without document", true, {std::nullopt, OptText("Olinda"), std::nullopt}, false,
            "Pagável em: Olinda EMITENTE", "a Aurora Elétrica. Ou à sua", "Olinda, 14 de março de 2025"},
        // Nowhere to pay at: the line is left out rather than its label alone.
        {"no company at all", false, {}, false, "", "a Velmora. Ou à sua", ", 14 de março de 2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM nota_promissoria_parcelas"));
        exec(QStringLiteral("DELETE FROM notas_promissorias"));
        exec(QStringLiteral("DELETE FROM clientes"));
        exec(QStringLiteral("DELETE FROM empresas"));
        if (c.company)
            insertCompany(c.values);
        const qint64 client = c.clientWithPlace
            ? insertFullClient()
            : insertClient(QStringLiteral("Carlos Lima"), QStringLiteral(", documento"),
                QStringLiteral(", '52998224725'"));
        const QString text = ReadPdf(generate(saveNote(client, 12000, 1))).text(0).simplified();
        if (c.payable.isEmpty())
            EXPECT_FALSE(text.contains(QStringLiteral("Pagável em"))) << text.toStdString();
        else
            EXPECT_TRUE(text.contains(c.payable)) << text.toStdString();
        EXPECT_TRUE(
            text.contains(QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA ") + c.payee))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.placeAndDate)) << text.toStdString();
    }
}

TEST_F(PromissoryNotePdfServiceTest, ShareNamesTheFileByThePaddedNumber)
{
    insertCompany();
    const qint64 id = saveNote(insertFullClient(), 12000, 2);
    const PdfFile file = awaitTask(service().share(id, 27));
    EXPECT_EQ(file.fileName, QStringLiteral("nota-promissoria-000027.pdf"));
    EXPECT_EQ(ReadPdf(file.bytes).pageCount(), 2);
}

// Seven instalments over two notes: pages of three, three and one, in the order of the list.
TEST_F(PromissoryNotePdfServiceTest, BatchPutsThreeInstalmentsOnAPageInTheOrderGiven)
{
    insertCompany();
    const qint64 client = insertFullClient();
    const qint64 first = saveNote(client, 120000, 3, QStringLiteral("Compra de móveis"));
    const qint64 second
        = saveNote(insertFullClient(QStringLiteral("Carlos Lima"), QStringLiteral("52998224725")), 40000, 4,
            {}, QStringLiteral("Entregar na loja"));

    // The second note first: the list's order rules, not the numbers.
    const QByteArray pdf = generateBatch({second, first});
    EXPECT_TRUE(embedsRoboto(pdf));
    ReadPdf read(pdf);
    ASSERT_EQ(read.pageCount(), 3);

    const std::vector<QStringList> blocks{
        {"Nº 000002|Parcela 1/4 - Vencimento: 14/04/2025", "Nº 000002|Parcela 2/4 - Vencimento: 14/05/2025",
            "Nº 000002|Parcela 3/4 - Vencimento: 14/06/2025"},
        {"Nº 000002|Parcela 4/4 - Vencimento: 14/07/2025", "Nº 000001|Parcela 1/3 - Vencimento: 14/04/2025",
            "Nº 000001|Parcela 2/3 - Vencimento: 14/05/2025"},
        {"Nº 000001|Parcela 3/3 - Vencimento: 14/06/2025"},
    };
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        const QString text = flat(read, page);
        const QStringList &expected = blocks[size_t(page)];
        EXPECT_EQ(occurrences(text, QStringLiteral("NOTA PROMISSÓRIA ")), 2 * expected.size())
            << text.toStdString(); // the title and the promise of each block
        EXPECT_EQ(occurrences(text, QStringLiteral("Assinatura do cliente/emitente")), expected.size());
        qsizetype from = 0;
        for (const QString &block : expected) {
            // Each block's lines in order, and the blocks in order down the page.
            const QStringList parts = block.split(QLatin1Char('|'));
            const qsizetype at = text.indexOf(parts[1], from);
            ASSERT_GE(at, 0) << parts[1].toStdString() << "\nin: " << text.toStdString();
            EXPECT_GT(at, text.lastIndexOf(parts[0], at));
            from = at + 1;
        }
        // The compact layout has no strip, address, code nor place of issue.
        for (const QString &absent : {QStringLiteral("BRASIL"), QStringLiteral("ENDEREÇO"),
                 QStringLiteral("Código"), QStringLiteral("Pagável em"), QStringLiteral("CPF/CNPJ 1122")})
            EXPECT_FALSE(read.compactText(page).contains(QString(absent).remove(QLatin1Char(' '))))
                << absent.toStdString();
    }

    const QString firstPage = flat(read, 0);
    for (const QString &line :
        {
            QStringLiteral("R$ 100,00"),
            QStringLiteral("Aos 14 de abril de 2025, pagarei por esta única via de NOTA PROMISSÓRIA a Aurora "
                           "Elétrica."),
            QStringLiteral("Ou à sua ordem a quantia de *** CEM REAIS *** em moeda corrente deste País."),
            QStringLiteral("Emitente: Carlos Lima"),
            QStringLiteral("CPF/CNPJ: 529.982.247-25"),
            QStringLiteral("Local: Recife - PE"),
            QStringLiteral("Observações: Entregar na loja"),
        })
        EXPECT_TRUE(firstPage.contains(line)) << line.toStdString() << "\nin: " << firstPage.toStdString();
    EXPECT_FALSE(firstPage.contains(QStringLiteral("Referente a:")));

    const QString lastPage = flat(read, 2);
    for (const QString &line : {
             QStringLiteral("R$ 400,00"),
             QStringLiteral("*** QUATROCENTOS REAIS ***"),
             QStringLiteral("Referente a: Compra de móveis"),
             QStringLiteral("Emitente: Beatriz Nogueira"),
         })
        EXPECT_TRUE(lastPage.contains(line)) << line.toStdString() << "\nin: " << lastPage.toStdString();
    EXPECT_FALSE(lastPage.contains(QStringLiteral("Observações:")));
}

// The compact "Local" line takes each part from the client when it has one (an empty one
// included), otherwise from the company.
TEST_F(PromissoryNotePdfServiceTest, BatchLocalTakesEachPartFromTheClientThenTheCompany)
{
    insertCompany();
    const qint64 withNeither = insertClient(QStringLiteral("Ana"));
    const qint64 withCityOnly
        = insertClient(QStringLiteral("Bruno"), QStringLiteral(", cidade"), QStringLiteral(", 'Caruaru'"));
    const qint64 withEmptyCity
        = insertClient(QStringLiteral("Célia"), QStringLiteral(", cidade, uf"), QStringLiteral(", '', 'PB'"));
    ReadPdf read(generateBatch(
        {saveNote(withNeither, 100, 1), saveNote(withCityOnly, 100, 1), saveNote(withEmptyCity, 100, 1)}));
    ASSERT_EQ(read.pageCount(), 1);
    const QString text = flat(read, 0);
    const qsizetype first = text.indexOf(QStringLiteral("Local: Olinda - PE"));
    const qsizetype second = text.indexOf(QStringLiteral("Local: Caruaru - PE"));
    // An empty city leaves no bare separator.
    const qsizetype third = text.indexOf(QStringLiteral("Local: PB"));
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first) << text.toStdString();
    EXPECT_GT(third, second) << text.toStdString();
}

// Cut apart along the gaps: every block of a full page has the same height, a blank band of 8 pt
// separates them, and the last page's lone block fills the page. Long texts stay inside.
TEST_F(PromissoryNotePdfServiceTest, BatchBlocksShareThePageAndKeepTheirTextsInside)
{
    insertCompany();
    const QString longName = QStringLiteral("Maria Aparecida dos Santos Oliveira Figueiredo de Albuquerque "
                                            "Cavalcanti Pereira da Silva Nogueira Brandão Lima");
    const QString longText
        = QString(QStringLiteral("Texto comprido que não cabe em duas linhas. ")).repeated(12);
    const qint64 client = insertFullClient(longName);
    ReadPdf read(generateBatch({saveNote(client, 987654321, 4, longText, longText)}));
    ASSERT_EQ(read.pageCount(), 2);

    const qreal scale = 2;
    const qreal margin = 22;
    const qreal content = 841.89 - 2 * margin;
    struct Expected
    {
        int blocks;
        qreal height;
    };
    const std::vector<Expected> pages{{3, (content - 16) / 3}, {1, content}};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index + 1);
        const QImage page = read.render(index, scale);
        // The left edge of the frames, a hair inside the 0.7 pt line.
        const auto runs = darkRuns(page, int((margin + 0.35) * scale));
        ASSERT_EQ(int(runs.size()), pages[size_t(index)].blocks);
        for (size_t i = 0; i < runs.size(); ++i) {
            const qreal top = runs[i].first / scale;
            const qreal height = (runs[i].second - runs[i].first + 1) / scale;
            EXPECT_NEAR(height, pages[size_t(index)].height, 1.5) << "block " << i;
            EXPECT_NEAR(top, margin + qreal(i) * (pages[size_t(index)].height + 8), 1.5) << "block " << i;
            if (i > 0) {
                // Nothing at all is drawn across the gap between two blocks.
                const int gapTop = runs[i - 1].second + 2;
                const int gapBottom = runs[i].first - 2;
                EXPECT_TRUE(
                    darkBounds(page, QRect(0, gapTop, page.width(), gapBottom - gapTop + 1), 250).isNull());
            }
        }
        // Nothing below the last block.
        const int below = runs.back().second + 2;
        EXPECT_TRUE(darkBounds(page, QRect(0, below, page.width(), page.height() - below), 250).isNull());
    }
}

// The full block is 255 pt tall whatever the texts: with every text at its longest the longer ones
// give up lines instead of running past the frame.
TEST_F(PromissoryNotePdfServiceTest, FullBlockKeepsTheLongestTextsInsideItsFrame)
{
    insertCompany();
    const QString longName = QStringLiteral("Maria Aparecida dos Santos Oliveira Figueiredo de Albuquerque "
                                            "Cavalcanti Pereira da Silva Nogueira Brandão Lima");
    const QString longText
        = QString(QStringLiteral("Texto comprido que não cabe em duas linhas. ")).repeated(12);
    const qint64 client = insertClient(longName,
        QStringLiteral(", documento, endereco, numero, bairro, cidade, uf, cep"),
        QStringLiteral(", '11222333000181', 'Avenida Governador Agamenon Magalhães Sobrinho de Albuquerque', "
                       "'1234 bloco B apartamento 1201', 'Espinheiro Alto da Boa Vista', "
                       "'São José do Vale do Rio Preto', 'RJ', '25780000'"));
    ReadPdf read(generate(saveNote(client, 777777777, 1, longText, longText)));
    ASSERT_EQ(read.pageCount(), 1);
    const qreal scale = 2;
    const QImage page = read.render(0, scale);
    const auto runs = darkRuns(page, int((28 + 0.4) * scale));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].first / scale, 22, 1);
    EXPECT_NEAR((runs[0].second - runs[0].first + 1) / scale, 255, 1);
    // Under the block only the payee's line (at most three lines of 7.5 pt after a 6 pt gap).
    const int below = runs[0].second + 2 + int(40 * scale);
    EXPECT_TRUE(darkBounds(page, QRect(0, below, page.width(), page.height() - below), 250).isNull());
    EXPECT_TRUE(flat(read, 0).contains(QStringLiteral("Aurora Elétrica · CPF/CNPJ: 11.222.333/0001-81")));
    // The text of the frame's last line is still there.
    EXPECT_TRUE(flat(read, 0).contains(QStringLiteral("Observações: Texto comprido")));
}

// Lines are given up only when the block needs the room: a reference of two lines beside short
// texts stays whole.
TEST_F(PromissoryNotePdfServiceTest, FullBlockKeepsATwoLineReferenceWhenThereIsRoom)
{
    insertCompany();
    const QString reference = QStringLiteral("Compra de móveis planejados para a cozinha e a lavanderia, com "
                                             "instalação, frete e montagem inclusos, conforme o orçamento "
                                             "aprovado em março e o projeto assinado pelas partes");
    const QString text = ReadPdf(
        generate(saveNote(insertFullClient(), 90000, 1, reference, QStringLiteral("Entrega em maio"))))
                             .text(0)
                             .simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Referente a: ") + reference)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Observações: Entrega em maio"))) << text.toStdString();
}

TEST_F(PromissoryNotePdfServiceTest, FailuresReachTheCaller)
{
    insertCompany();
    const qint64 id = saveNote(insertFullClient(), 12000, 2);

    try {
        generateBatch({});
        ADD_FAILURE() << "an empty batch was printed";
    } catch (const FormatException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Selecione ao menos uma promissória."));
    }
    EXPECT_THROW(generate(999), StateException);
    EXPECT_THROW(generateBatch({id, 999}), StateException);
    EXPECT_THROW(awaitTask(service().share(999, 999)), StateException);

    // A note whose client row is gone.
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(QStringLiteral("DELETE FROM clientes"));
    EXPECT_THROW(generate(id), StateException);
    EXPECT_THROW(generateBatch({id}), StateException);
}

// A paid instalment's block carries "PAGA em" and the day of payment across it, in both layouts;
// the others print as before.
TEST_F(PromissoryNotePdfServiceTest, APaidInstalmentIsMarkedWithItsDayOfPayment)
{
    insertCompany();
    const qint64 id = saveNote(insertFullClient(), 30000, 3);
    PromissoryNotesRepository repository(database(), clock());
    const auto installments = awaitFuture(repository.installments(id));
    awaitFuture(repository.markPaid(installments.at(1).id, QDateTime(QDate(2025, 3, 10), QTime(16, 0))));

    ReadPdf full(generate(id));
    ASSERT_EQ(full.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(flat(full, page).contains(QStringLiteral("PAGA em 10/03/2025")), page == 1);
        // The promise under the mark is still there to read.
        EXPECT_TRUE(flat(full, page).contains(QStringLiteral("NOTA PROMISSÓRIA")));
    }
    // The mark's green ink lies inside the block (255 pt from the top margin of 22).
    const QImage marked = full.render(1);
    const QImage plain = full.render(0);
    // Green at 60 % over white paper.
    const QColor green(115, 181, 158);
    EXPECT_GT(countPixels(marked, green, 24, QRect(0, 22, marked.width(), 255)), 500);
    EXPECT_EQ(countPixels(marked, green, 24, QRect(0, 22 + 260, marked.width(), marked.height() - 282)), 0);
    EXPECT_EQ(countPixels(plain, green, 24), 0);

    ReadPdf batch(generateBatch({id}));
    ASSERT_EQ(batch.pageCount(), 1);
    EXPECT_EQ(occurrences(flat(batch, 0), QStringLiteral("PAGA em 10/03/2025")), 1);
}
