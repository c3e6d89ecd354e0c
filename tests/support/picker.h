#pragma once

#include "core/state/search_picker_model.h"
#include "support/async_wait.h"

#include <QSignalSpy>
#include <QStringList>

// What a searchable picker offers for `search`, as the user sees it after typing: the titles of
// its first screenful.
inline QStringList pickerTitles(SearchPickerModel &picker, const QString &search)
{
    QSignalSpy delivered(&picker, &SearchPickerModel::delivered);
    if (picker.search() == search)
        picker.refresh();
    else
        picker.setSearch(search);
    spinUntil([&] { return !delivered.isEmpty() && !picker.loading(); });
    QStringList titles;
    for (int row = 0; row < picker.rowCount(); ++row)
        titles << picker.entryAt(row).title;
    return titles;
}

// Types `search` into the picker and chooses the entry titled `title`; false when none shows.
inline bool pickEntry(SearchPickerModel &picker, const QString &search, const QString &title)
{
    const int row = int(pickerTitles(picker, search).indexOf(title));
    if (row < 0)
        return false;
    picker.choose(row);
    return true;
}
