// Benchmarks of the receipt documents:
//   ReceiptGenerate       ReceiptPdfService::generate in each model (0 tressa, 1 classico, 2 compacto),
//                         from the database read to the finished bytes, with a company logo and
//                         signature; the second argument 1 gives the receipt a 2 000-character
//                         description and 1 500 characters of observations, so the page is laid out
//                         again in smaller type until it fits.
//   ThermalStream         ThermalReceiptService::_stream alone (layout, wrapping, code page 850) for
//                         each model at 32 and 48 characters per line.
//   ThermalPrintReceipt   printReceipt to a channel that takes the bytes and returns: the database
//                         read, the stream and the channel call, no transport.
//
// Besides the time, the PDF runs report the PDF size and the process's peak resident memory so far
// (VmHWM, Linux only; runs go from small to large, so each figure is the peak up to that run).

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/platform/process_setup.h"
#include "features/receipts/data/receipt_pdf_service.h"
#include "features/receipts/data/receipts_repository.h"
#include "features/receipts/data/thermal_receipt_service.h"
#include "peak_memory.h"
#include "support/async_wait.h"
#include "support/company_profile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char *const kModels[] = {"tressa", "classico", "compacto"};

QString longText(int length)
{
    const QString sentence
        = QStringLiteral("Serviço de manutenção preventiva com troca de peças e limpeza geral. ");
    QString text;
    while (text.size() < length)
        text += sentence;
    return text.left(length).trimmed();
}

// A channel that takes the bytes and returns.
class NullChannel : public ThermalPrinterChannel
{
public:
    qsizetype bytes = 0;
    QCoro::Task<QVariant> invokeMethod(QString, QVariantMap arguments) override
    {
        bytes = arguments.value(QStringLiteral("bytes")).toByteArray().size();
        co_return QVariant();
    }
};

// One database with a company (logo and signature), preferences, a default printer and two
// receipts: a usual one and one with long texts.
class Fixture
{
public:
    Fixture()
        : m_database(QDir(m_dir.path()).filePath(QStringLiteral("velmora.sqlite")))
    {
        QImage logo(600, 300, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        {
            QPainter painter(&logo);
            painter.setBrush(QColor(13, 71, 161));
            painter.drawEllipse(QRectF(20, 20, 260, 260));
        }
        logo.save(QDir(m_dir.path()).filePath(QStringLiteral("logotipo.png")));
        QImage signature(800, 250, QImage::Format_ARGB32);
        signature.fill(Qt::transparent);
        {
            QPainter painter(&signature);
            painter.setPen(QPen(QColor(20, 30, 90), 6));
            painter.drawLine(20, 200, 780, 40);
        }
        signature.save(QDir(m_dir.path()).filePath(QStringLiteral("assinatura.png")));

        EmpresasCompanion company = fullCompanyProfile();
        company.logotipoPath = OptText(QDir(m_dir.path()).filePath(QStringLiteral("logotipo.png")));
        company.assinaturaPath = OptText(QDir(m_dir.path()).filePath(QStringLiteral("assinatura.png")));
        ConfiguracoesDocumentosCompanion preferences;
        preferences.textoPadrao = OptText(QStringLiteral("Este recibo não substitui a nota fiscal."));
        const qint64 clientId = awaitFuture(m_database.run([company, preferences](Connection &c) {
            c.insert<Empresa>(company);
            c.insert<ConfiguracoesDocumento>(preferences);
            c.execute(QStringLiteral(
                "INSERT INTO impressoras_termicas (nome, identificador, padrao, suporta_corte) "
                "VALUES ('Impressora', '/dev/rfcomm0', 1, 1)"));
            c.execute(
                QStringLiteral("INSERT INTO clientes (nome, documento, endereco, numero, cidade, uf, cep) "
                               "VALUES ('Beatriz Nogueira', '12345678909', 'Rua das Flores', '120', "
                               "'Recife', 'PE', '50000000')"));
            return qint64(c.db().getLastInsertRowid());
        }));
        ReceiptsRepository repository(m_database);
        ReceiptDraft draft;
        draft.clientId = clientId;
        draft.amountCents = 1234567;
        draft.description
            = QStringLiteral("Instalação elétrica completa do galpão, conforme o orçamento nº 27.");
        draft.notes = QStringLiteral("Pagamento via PIX. Garantia de 90 dias sobre a mão de obra.");
        draft.status = QStringLiteral("emitido");
        draft.issueDate = QDateTime(QDate(2025, 3, 14), QTime(10, 0));
        m_receipts[0] = awaitFuture(repository.save(draft));
        draft.notes = longText(1500);
        m_receipts[1] = awaitFuture(repository.save(draft));
        const qint64 longId = m_receipts[1];
        const QString description = longText(2000);
        awaitFuture(m_database.run([longId, description](Connection &c) {
            c.execute(QStringLiteral("UPDATE recibos SET descricao = ? WHERE id = ?"), {description, longId});
        }));
    }

    void setModel(const char *model)
    {
        const QString name = QString::fromLatin1(model);
        awaitFuture(m_database.run([name](Connection &c) {
            c.execute(QStringLiteral("UPDATE configuracoes_documentos SET modelo_recibo = ?"), {name});
        }));
    }

    ThermalReceiptService::Content thermalContent(int longTexts, int width)
    {
        const qint64 id = m_receipts[longTexts];
        return awaitFuture(m_database.run([id, width](Connection &c) {
            ThermalReceiptService::Content content;
            content.printer = c.select<ImpressorasTermica>(QStringLiteral("padrao = 1")).at(0);
            content.printer.caracteresPorLinha = width;
            content.receipt = c.select<Recibo>(QStringLiteral("id = ?"), {id}).at(0);
            content.company = c.select<Empresa>().at(0);
            content.preferences = c.select<ConfiguracoesDocumento>().at(0);
            return content;
        }));
    }

    qint64 receipt(int longTexts) const { return m_receipts[longTexts]; }
    ReceiptPdfService &pdf() { return m_pdf; }
    ThermalReceiptService &thermal() { return m_thermal; }
    NullChannel &channel() { return m_channel; }

private:
    QTemporaryDir m_dir;
    AppDatabase m_database;
    ReceiptPdfService m_pdf{m_database};
    NullChannel m_channel;
    ThermalReceiptService m_thermal{m_database, m_channel};
    qint64 m_receipts[2] = {0, 0};
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void ReceiptGenerate(benchmark::State &state)
{
    fixture().setModel(kModels[state.range(0)]);
    const qint64 id = fixture().receipt(int(state.range(1)));
    QByteArray pdf;
    for (auto _ : state) {
        pdf = awaitTask(fixture().pdf().generate(id));
        benchmark::DoNotOptimize(pdf.data());
    }
    state.SetLabel(kModels[state.range(0)]);
    state.counters["pdf_kB"] = double(pdf.size()) / 1024.0;
    state.counters["peak_rss_kB"] = peakMemoryKb();
}
BENCHMARK(ReceiptGenerate)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"model", "long"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void ThermalStream(benchmark::State &state)
{
    fixture().setModel(kModels[state.range(0)]);
    ThermalReceiptService::Content content
        = fixture().thermalContent(int(state.range(2)), int(state.range(1)));
    content.preferences->modeloRecibo = QString::fromLatin1(kModels[state.range(0)]);
    QByteArray bytes;
    for (auto _ : state) {
        bytes = ThermalReceiptService::_stream(content);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(kModels[state.range(0)]);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(ThermalStream)
    ->ArgsProduct({{0, 1, 2}, {32, 48}, {0, 1}})
    ->ArgNames({"model", "width", "long"})
    ->Unit(benchmark::kMicrosecond);

void ThermalPrintReceipt(benchmark::State &state)
{
    fixture().setModel("tressa");
    const qint64 id = fixture().receipt(0);
    for (auto _ : state) {
        auto printing = fixture().thermal().printReceipt(id);
        QCoro::waitFor(std::move(printing));
    }
    state.counters["bytes"] = double(fixture().channel().bytes);
}
BENCHMARK(ThermalPrintReceipt)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
