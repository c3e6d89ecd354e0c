// Fills a documents directory with a dozen clients and a few quotes, receipts and promissory
// notes, through the application's own repositories, for screenshots and manual testing.
//
//   velmora_seed <documents-dir>
//
// Exit codes: 0 written (or --help), 1 not written (the folder already has data, or the database
// could not be opened or written), 2 wrong arguments. A folder that already has data is left as it
// is: a second run would repeat the clients' documents, which the register refuses.

#include "core/database/connection.h"
#include "core/database/database_bootstrap.h"
#include "core/platform/process_setup.h"
#include "features/clients/data/clients_repository.h"
#include "features/company/data/company_settings_repository.h"
#include "features/promissory_notes/data/promissory_notes_repository.h"
#include "features/quotes/data/quotes_repository.h"
#include "features/receipts/data/receipts_repository.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <cstdio>
#include <exception>

namespace {

const char kUsage[] = "uso: velmora_seed <pasta-de-documentos>\n"
                      "\n"
                      "Grava clientes, orçamentos, recibos e notas promissórias de exemplo no banco de\n"
                      "dados da pasta (criado se ainda não existir). Uma pasta que já tem dados não é\n"
                      "alterada.\n";

// Blocks until the future ends while still running an event loop, so the application object must
// exist first. An exception stored in the future is rethrown by result() or waitForFinished(),
// which is how a failed save reaches the catch in main().
template <typename T> T wait(QFuture<T> future)
{
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    // Connected before setFuture() so the signal cannot be missed. A future that ends between the
    // isFinished() check and exec() still stops the loop, because the watcher reports it through
    // an event; one already finished skips the loop.
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    if constexpr (!std::is_void_v<T>)
        return future.result();
    else
        future.waitForFinished();
}

// Passes an exception back through `failure` instead of throwing, so main() may use `*out` only
// when `failure` is empty. `dir` is taken by value and so lives across the suspension; both
// pointers must stay valid until the task ends, which waitFor() in main() ensures.
QCoro::Task<> open(QString dir, std::unique_ptr<AppDatabase> *out, std::exception_ptr *failure)
{
    try {
        auto opening = DatabaseBootstrap::open(dir);
        *out = co_await std::move(opening);
    } catch (...) {
        *failure = std::current_exception();
    }
}

// One client of the table in seed(). Absent values are empty strings rather than null, and the
// text is UTF-8.
struct Person
{
    const char *name;
    const char *document;
    const char *whatsapp;
    const char *phone;
    const char *city;
    const char *state;
    bool active;
};

// Whether the database holds any client or document already.
bool holdsData(AppDatabase &db)
{
    // Company settings are not looked at, so a folder holding only those counts as empty, and
    // seed() then replaces some of their fields.
    return wait(db.run([](Connection &c) {
        return c.db()
                   .execAndGet(
                       "SELECT EXISTS (SELECT 1 FROM clientes) OR EXISTS (SELECT 1 FROM orcamentos) "
                       "OR EXISTS (SELECT 1 FROM recibos) OR EXISTS (SELECT 1 FROM notas_promissorias)")
                   .getInt()
            != 0;
    }));
}

void seed(AppDatabase &db, const QString &dir);

} // namespace

int main(int argc, char **argv)
{
    ProcessSetup::initialise();
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Checked before the argument count, so a folder followed by --help prints the usage and
    // returns 0 rather than 2.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A leading dash is taken for an unknown option; a folder whose name starts with one has to be
    // given as ./-name.
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-'))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString dir = arguments.first();
    const QByteArray shownDir = QDir::toNativeSeparators(dir).toLocal8Bit();
    std::unique_ptr<AppDatabase> db;
    std::exception_ptr failure;
    QCoro::waitFor(open(dir, &db, &failure));
    if (failure) {
        std::fprintf(stderr, "Não foi possível abrir o banco.\n");
        return 1;
    }
    try {
        if (holdsData(*db)) {
            std::fprintf(stderr, "A pasta %s já tem dados; nada foi gravado.\n", shownDir.constData());
            return 1;
        }
        seed(*db, dir);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Não foi possível gravar os dados de exemplo: %s\n", error.what());
        return 1;
    }
    std::printf("Dados de exemplo gravados em %s\n", shownDir.constData());
    return 0;
}

namespace {

// Saves one record at a time and waits for each. Clients go first because the quotes, receipts and
// notes refer to them by the ids collected here.
void seed(AppDatabase &db, const QString &dir)
{
    // Position matters: quotes go to entries 0 to 5, receipts to 2 to 5, notes to 0 to 2. Entry 5
    // is inactive, which gives an inactive client with documents. Add new people at the end, or
    // the documents move to other clients.
    const Person people[] = {
        {"Maria da Silva", "52998224725", "11987654321", "", "São Paulo", "SP", true},
        {"Oficina Mecânica Dois Irmãos Ltda", "11222333000181", "", "1133224455", "Campinas", "SP", true},
        {"João Pereira", "", "21998877665", "", "Rio de Janeiro", "RJ", true},
        {"Ana Beatriz Costa", "", "", "3134567890", "Belo Horizonte", "MG", true},
        {"Padaria Pão Quente", "", "41999112233", "", "Curitiba", "PR", true},
        {"Carlos Eduardo Lima", "", "", "", "Santos", "SP", false},
        {"Fernanda Rocha", "", "71988776655", "", "Salvador", "BA", true},
        {"Gustavo Henrique Alves", "", "", "", "", "", true},
        {"Helena Martins", "", "85999001122", "", "Fortaleza", "CE", true},
        {"Igor Nascimento", "", "", "6133445566", "Brasília", "DF", false},
        {"Juliana Ferreira", "", "51988112233", "", "Porto Alegre", "RS", true},
        {"Loja Bela Vista", "", "", "", "santos", "SP", true},
    };
    ClientsRepository clients(db);
    QList<qint64> ids;
    for (const Person &p : people) {
        ClientProfile profile;
        profile.name = QString::fromUtf8(p.name);
        profile.document = QString::fromUtf8(p.document);
        profile.whatsapp = QString::fromUtf8(p.whatsapp);
        profile.telephone = QString::fromUtf8(p.phone);
        profile.city = QString::fromUtf8(p.city);
        profile.state = QString::fromUtf8(p.state);
        profile.active = p.active;
        ids << wait(clients.save(profile));
    }

    CompanySettingsRepository company(db, dir);
    // Loaded first and then changed, so settings not assigned below are saved back as they were
    // loaded.
    CompanySettings settings = wait(company.load());
    settings.profile.razaoSocial = QStringLiteral("Velmora Serviços Ltda");
    settings.profile.nomeFantasia = QStringLiteral("Oficina Velmora");
    settings.profile.documento = QStringLiteral("11222333000181");
    settings.profile.telefone = QStringLiteral("1140028922");
    settings.profile.cidade = QStringLiteral("São Paulo");
    settings.profile.uf = QStringLiteral("SP");
    wait(company.save(settings));

    const QDateTime now = QDateTime::currentDateTime();
    QuotesRepository quotes(db);
    const char *statuses[] = {"rascunho", "enviado", "aprovado", "pendente", "recusado", "rascunho"};
    for (int i = 0; i < 6; ++i) {
        QuoteDraft draft;
        draft.clientId = ids[i];
        draft.issueDate = now.addDays(-10 * i);
        // Odd quotes last 30 days and even ones 7, which mixes open and expired: i = 1 was issued
        // 10 days ago and has 20 left, i = 2 was issued 20 days ago and ended 13 days ago.
        draft.validUntil = draft.issueDate.addDays(i % 2 ? 30 : 7);
        draft.status = QString::fromLatin1(statuses[i]);
        draft.discountType = QStringLiteral("percentual");
        draft.discountValue = i == 2 ? 500 : 0;
        draft.surchargeType = QStringLiteral("valor");
        draft.paymentMethod = QStringLiteral("PIX");
        draft.items = {{QStringLiteral("Revisão completa"), 1000, 45000},
            {QStringLiteral("Troca de óleo e filtro"), 2000, 12990}};
        wait(quotes.save(draft));
    }

    ReceiptsRepository receipts(db);
    for (int i = 0; i < 4; ++i) {
        ReceiptDraft draft;
        draft.clientId = ids[i + 2];
        // Gives 25000, 38750, 52500 and 66250 cents; the last one is the cancelled receipt.
        draft.amountCents = 25000 + 13750 * i;
        draft.description = QStringLiteral("Serviços prestados");
        draft.status = i == 3 ? QStringLiteral("cancelado") : QStringLiteral("emitido");
        draft.issueDate = now.addDays(-i);
        wait(receipts.save(draft));
    }

    PromissoryNotesRepository notes(db);
    for (int i = 0; i < 3; ++i) {
        PromissoryNoteDraft draft;
        draft.clientId = ids[i];
        // Each total divides evenly by its installment count: 120000 / 3 = 40000, 240000 / 4 =
        // 60000 and 360000 / 5 = 72000 cents.
        draft.totalCents = 120000 * (i + 1);
        draft.installmentCount = 3 + i;
        // Falls 2, 12 and 22 days ahead, so no pending note is overdue when the data is written.
        draft.firstDueDate = now.addDays(2 + 10 * i);
        draft.reference = QStringLiteral("Parcelamento de serviços");
        draft.status = QStringLiteral("pendente");
        wait(notes.save(draft));
    }
}

} // namespace
