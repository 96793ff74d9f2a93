/*
 * Forwards each preview call to the list; a Null goes to addNullEntry, not to an empty entry.
 */
#include "ui/ListPreviewSink.h"

#include "ui/ReportList.h"

namespace ft::ui {

void ListPreviewSink::clearPreview()
{
    list_.clearEntries();
}

void ListPreviewSink::addPreviewEntry(const QString& text)
{
    list_.addEntry(text);
}

void ListPreviewSink::addNullPreviewEntry()
{
    list_.addNullEntry();
}

} // namespace ft::ui
