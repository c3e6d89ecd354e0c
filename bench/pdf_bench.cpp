// Benchmarks of the document PDFs, from the database read to the finished bytes:
// - the quote PDF, QuotePdfService::generate for quotes of 1, 50 and 500 items, with a company logo
//   and signature and every optional block;
// - the promissory note batch, PromissoryNotePdfService::generateBatch of 60 notes of 12 instalments
//   (720 blocks on 240 pages), every client with a document and a full address.
//
// Besides the time, each run reports the process's CPU time per document (steadier than the time
// on a busy machine), the pages produced, the PDF size and the process's peak resident
// memory so far (VmHWM, Linux only; runs go from small to large, so each figure is the peak up to and
// including that size). For the peak of one benchmark alone, run it alone with --benchmark_filter.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/platform/process_setup.h"
#include "features/promissory_notes/data/promissory_note_pdf_service.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quote_pdf_service.h"
#include "features/quotes/data/quotes_repository.h"
#include "peak_memory.h"
#include "support/async_wait.h"
#include "support/company_profile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <map>
#include <memory>

namespace {

// For looking at what a run produced: VELMORA_PDF_DUMP_DIR keeps the last PDF of each benchmark.
void keepCopy(const QString &name, const QByteArray &pdf)
{
    const QString dir = qEnvironmentVariable("VELMORA_PDF_DUMP_DIR");
    if (dir.isEmpty())
        return;
    QFile file(QDir(dir).filePath(name + QStringLiteral(".pdf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

// One database with a company (logo and signature), preferences and one quote per size.
class Fixture
{
public:
    Fixture()
        : m_database(QDir(m_dir.path()).filePath(QStringLiteral("velmora.sqlite")))
    {
        QImage logo(600, 300, QImage::Format_ARGB32);
        logo.fill(QColor(13, 71, 161));
        logo.save(QDir(m_dir.path()).filePath(QStringLiteral("logotipo.png")));
        QImage signature(800, 250, QImage::Format_ARGB32);
        signature.fill(Qt::transparent);
        signature.save(QDir(m_dir.path()).filePath(QStringLiteral("assinatura.png")));

        EmpresasCompanion company = fullCompanyProfile();
        company.logotipoPath = OptText(QDir(m_dir.path()).filePath(QStringLiteral("logotipo.png")));
        company.assinaturaPath = OptText(QDir(m_dir.path()).filePath(QStringLiteral("assinatura.png")));
        ConfiguracoesDocumentosCompanion preferences;
        preferences.textoPadrao
            = OptText(QStringLiteral("Orçamento sujeito a confirmação de disponibilidade."));
        m_clientId = awaitFuture(m_database.run([company, preferences](Connection &c) {
            c.insert<Empresa>(company);
            c.insert<ConfiguracoesDocumento>(preferences);
            c.execute(
                QStringLiteral("INSERT INTO clientes (nome, documento, telefone, endereco, cidade, uf, cep) "
                               "VALUES ('Beatriz Nogueira', '12345678909', '81999998888', "
                               "'Rua das Flores, 120', 'Recife', 'PE', '50000000')"));
            return qint64(c.db().getLastInsertRowid());
        }));
    }

    qint64 quoteWith(int items)
    {
        auto found = m_quotes.find(items);
        if (found != m_quotes.end())
            return found->second;
        QuoteDraft draft;
        draft.clientId = m_clientId;
        draft.issueDate = QDateTime(QDate(2025, 3, 14), QTime(10, 0));
        draft.validUntil = draft.issueDate.addDays(15);
        draft.status = QStringLiteral("rascunho");
        draft.discountType = QStringLiteral("percentual");
        draft.discountValue = 550;
        draft.surchargeType = QStringLiteral("valor");
        draft.surchargeValue = 2500;
        draft.paymentMethod = QStringLiteral("PIX");
        draft.paymentTerms = QStringLiteral("50% na aprovação e 50% na entrega");
        draft.notes = QStringLiteral("Material incluso. Garantia de 90 dias sobre a mão de obra.");
        for (int i = 1; i <= items; ++i) {
            const QString description = i % 5 == 0
                ? QStringLiteral(
                    "Item %1: instalação de quadro de distribuição com disjuntores, barramento e "
                    "identificação de todos os circuitos")
                      .arg(i)
                : QStringLiteral("Item %1: ponto de tomada 20 A").arg(i);
            draft.items.append({description, 1000 + 250 * (i % 4), 4590 + 137 * i});
        }
        QuotesRepository repository(m_database);
        const qint64 id = awaitFuture(repository.save(draft));
        m_quotes[items] = id;
        return id;
    }

    QuotePdfService &service() { return m_service; }

private:
    QTemporaryDir m_dir;
    AppDatabase m_database;
    QuotePdfService m_service{m_database};
    qint64 m_clientId = 0;
    std::map<int, qint64> m_quotes;
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void QuoteGenerate(benchmark::State &state)
{
    const qint64 id = fixture().quoteWith(int(state.range(0)));
    // The layout runs on a pool thread: the process's CPU time counts it, the benchmark's does not.
    const std::clock_t started = std::clock();
    QByteArray pdf;
    for (auto _ : state) {
        pdf = awaitTask(fixture().service().generate(id));
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["process_cpu_ms"]
        = 1000.0 * double(std::clock() - started) / CLOCKS_PER_SEC / double(state.iterations());
    keepCopy(QStringLiteral("quote-%1-items").arg(state.range(0)), pdf);
    state.counters["pdf_kB"] = double(pdf.size()) / 1024.0;
    state.counters["peak_rss_kB"] = peakMemoryKb();
}
BENCHMARK(QuoteGenerate)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A database with a company and `notes` notes of `installments` instalments, each for its own client
// with a document, a full address and a reference and notes on the note.
class NotesFixture
{
public:
    NotesFixture(int notes, int installments)
        : m_database(QDir(m_dir.path()).filePath(QStringLiteral("velmora.sqlite")))
    {
        EmpresasCompanion company;
        company.razaoSocial = QStringLiteral("Oficina Aurora Serviços Elétricos Ltda");
        company.nomeFantasia = OptText(QStringLiteral("Aurora Elétrica"));
        company.documento = OptText(QStringLiteral("11222333000181"));
        // The whole issuer block: address, telephone and e-mail on every document.
        company.telefone = OptText(QStringLiteral("8133334444"));
        company.email = OptText(QStringLiteral("contato@aurora.com.br"));
        company.endereco = OptText(QStringLiteral("Rua do Sol"));
        company.numero = OptText(QStringLiteral("45"));
        company.bairro = OptText(QStringLiteral("Centro"));
        company.cep = OptText(QStringLiteral("53000000"));
        company.cidade = OptText(QStringLiteral("Olinda"));
        company.uf = OptText(QStringLiteral("PE"));
        awaitFuture(m_database.run([company](Connection &c) { c.insert<Empresa>(company); }));
        PromissoryNotesRepository repository(m_database);
        for (int n = 1; n <= notes; ++n) {
            const qint64 clientId = awaitFuture(m_database.run([n](Connection &c) {
                c.execute(
                    QStringLiteral("INSERT INTO clientes (nome, documento, endereco, numero, bairro, cidade, "
                                   "uf, cep) VALUES (?, ?, 'Rua das Flores', '120', 'Boa Vista', 'Recife', "
                                   "'PE', '50000000')"),
                    {QStringLiteral("Cliente %1 da Silva Nogueira").arg(n),
                        QStringLiteral("%1").arg(12345678900LL + n)});
                return qint64(c.db().getLastInsertRowid());
            }));
            PromissoryNoteDraft draft;
            draft.clientId = clientId;
            draft.totalCents = 1234567 + 101 * n;
            draft.installmentCount = installments;
            draft.firstDueDate = QDateTime(QDate(2025, 4, 14), QTime(0, 0));
            draft.reference = QStringLiteral("Compra de móveis planejados");
            draft.notes = QStringLiteral("Pagamento em dinheiro ou PIX");
            draft.status = QStringLiteral("pendente");
            m_ids.append(awaitFuture(repository.save(draft)));
        }
    }

    const QList<qint64> &ids() const { return m_ids; }
    PromissoryNotePdfService &service() { return m_service; }

private:
    QTemporaryDir m_dir;
    AppDatabase m_database;
    PromissoryNotePdfService m_service{m_database};
    QList<qint64> m_ids;
};

void PromissoryBatch(benchmark::State &state)
{
    static NotesFixture notes(int(state.range(0)), int(state.range(1)));
    const double before = statusKb("VmRSS:");
    // The layout runs on a pool thread: the process's CPU time counts it, the benchmark's does not.
    const std::clock_t started = std::clock();
    QByteArray pdf;
    for (auto _ : state) {
        pdf = awaitTask(notes.service().generateBatch(notes.ids()));
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["process_cpu_ms"]
        = 1000.0 * double(std::clock() - started) / CLOCKS_PER_SEC / double(state.iterations());
    keepCopy(QStringLiteral("note-batch-%1x%2").arg(state.range(0)).arg(state.range(1)), pdf);
    state.counters["blocks"] = double(state.range(0) * state.range(1));
    // Qt's writer gives each page object "/Type /Page" and the page tree "/Type /Pages".
    state.counters["pages"] = double(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
    state.counters["pdf_kB"] = double(pdf.size()) / 1024.0;
    state.counters["rss_before_kB"] = before;
    state.counters["peak_rss_kB"] = peakMemoryKb();
}
BENCHMARK(PromissoryBatch)->Args({60, 12})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise(); // as the application does
    // Fonts and the PDF writer need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
