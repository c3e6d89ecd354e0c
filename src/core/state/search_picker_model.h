#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

// One entry a picker offers: what is chosen (its id), its title and the line that tells two
// entries of the same title apart.
struct PickerEntry
{
    qint64 id = 0;
    QString title;
    QString detail;

    friend bool operator==(const PickerEntry &, const PickerEntry &) = default;
};

// A searchable picker: the entries it offers, asked a screenful at a time (a new search reads its
// first page, scrolling to the end reads the next, through fetchMore), and the entry chosen. Only
// the newest search fills the list; an answer to an older one is dropped. The owner supplies the
// reading as a loader, and may set the chosen entry itself (what a stored record holds).
class SearchPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a form controller")
    // What the user typed; each change reads the matches again from the first page.
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // A page is being read.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The last reading failed: what went wrong, for the user.
    Q_PROPERTY(QString failure READ failure NOTIFY loadingChanged)
    // The chosen entry; an empty title while none is chosen.
    Q_PROPERTY(bool hasChosen READ hasChosen NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenTitle READ chosenTitle NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenDetail READ chosenDetail NOTIFY chosenChanged)

public:
    enum Role { EntryIdRole = Qt::UserRole + 1, TitleRole, DetailRole };

    // Reads at most `limit` entries matching `search`, skipping the first `offset`, in the order
    // the picker shows them.
    using Loader = std::function<QFuture<QList<PickerEntry>>(const QString &search, int offset, int limit)>;

    static constexpr int pageSize = 40;

    explicit SearchPickerModel(QObject *parent = nullptr);

    void setLoader(Loader loader);

    QString search() const { return m_search; }
    void setSearch(const QString &search);
    bool loading() const { return m_loading; }
    QString failure() const { return m_failure; }

    // Reads the first page of the present search again (the picker opens).
    Q_INVOKABLE void refresh();
    // The entry at `row`; an empty entry (id 0) outside the list.
    PickerEntry entryAt(int row) const;

    // The user chose the entry at `row`; nothing outside the list.
    Q_INVOKABLE void choose(int row);
    // What a stored record holds (the picker may not offer it: a client since made inactive).
    void setChosen(const std::optional<PickerEntry> &entry);
    std::optional<PickerEntry> chosen() const { return m_chosen; }
    std::optional<qint64> chosenId() const;
    bool hasChosen() const { return m_chosen.has_value(); }
    QString chosenTitle() const { return m_chosen ? m_chosen->title : QString(); }
    QString chosenDetail() const { return m_chosen ? m_chosen->detail : QString(); }

    // Entries from rows that have id, title() and detail().
    template <typename Row> static QList<PickerEntry> entries(const std::vector<Row> &rows)
    {
        QList<PickerEntry> out;
        out.reserve(qsizetype(rows.size()));
        for (const Row &row : rows)
            out.append({row.id, row.title(), row.detail()});
        return out;
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void searchChanged();
    void countChanged();
    void loadingChanged();
    // A page was delivered (tests and benchmarks wait for it).
    void delivered();
    void chosenChanged();
    // The user chose an entry (not setChosen).
    void chosenByUser();

private:
    QCoro::Task<> _read(int generation, int offset);
    void _setLoading(bool on, const QString &failure = {});

    Loader m_loader;
    QString m_search;
    QList<PickerEntry> m_entries;
    int m_generation = 0;
    bool m_loading = false;
    bool m_atEnd = true;
    QString m_failure;
    std::optional<PickerEntry> m_chosen;
};
