#pragma once
// The field click: the first values of one field of one table, into the preview list.

#include "cleaning/RunInterfaces.h"
#include "db/ConnectionProfile.h"

#include <QString>
#include <functional>

namespace ft::ui {

class ListPreviewSink;

class FieldPreview {
public:
    // At most this many entries: the loop stops once the count exceeds 100.
    static constexpr int kMaxEntries = 101;

    struct Target {
        ListPreviewSink& preview;
        cleaning::EventPump& events;
        cleaning::PointerSink& pointer;
    };

    // Opens its own connection from the profile, reads SELECT "FIELD" FROM "TABLE" record by record
    // (a Null value gives an empty entry, marked as Null) and releases everything when it returns. Failures
    // propagate; the pointer is back to default before they do. onStep, when given, hears the
    // number of each step as it starts (100, 102, ...), for reports.
    static void fill(const db::ConnectionProfile& profile, const QString& table, const QString& field,
                     const Target& target, const std::function<void(int)>& onStep = {});
};

} // namespace ft::ui
