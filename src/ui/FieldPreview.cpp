/*
 * Fills the preview list with the first values of one field, reading through its own connection
 * and a static, optimistic recordset. The record loop stops after 101 entries and pumps events
 * before each record. onStep hears each step number before that step runs, so a caller can report
 * where a failure happened.
 */
#include "ui/FieldPreview.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "ui/ListPreviewSink.h"

#include <cstdint>

namespace ft::ui {

void FieldPreview::fill(const db::ConnectionProfile& profile, const QString& table, const QString& field,
                        const Target& target, const std::function<void(int)>& onStep)
{
    // A caller may pass no onStep, so each step report is skipped when it is empty.
    auto at = [&](int number) {
        if (onStep)
            onStep(number);
    };
    try {
        at(100);
        db::Connection connection;
        db::RecordSet records;
        at(102);
        target.pointer.setPointer(cleaning::PointerBusy);
        at(104);
        connection.setMode(db::adModeReadWrite);
        connection.open(db::BuildConnectionString(profile));
        at(106);
        records.open(db::Connection::fieldQuery(table, field), connection, db::adOpenStatic, db::adLockOptimistic);
        at(108);
        target.preview.clearPreview();
        at(110);
        std::int16_t count = 0;
        target.events.processEvents();
        at(112);
        while (!records.eof()) {
            target.events.processEvents();
            const db::FieldValue value = records.value();
            if (value.isNull)
                target.preview.addNullPreviewEntry();
            else
                target.preview.addPreviewEntry(value.toString());
            records.moveNext();
            ++count;
            // With kMaxEntries at 101, the 101st entry makes count 101, which exceeds 100, so at
            // most 101 entries are added.
            if (count > kMaxEntries - 1)
                break;
        }
        at(114);
        records.close();
        at(116);
        target.pointer.setPointer(cleaning::PointerDefault);
    } catch (...) {
        // This runs on any failure, even one before the busy pointer was set, and then rethrows
        // the exception unchanged.
        target.pointer.setPointer(cleaning::PointerDefault);
        throw;
    }
}

} // namespace ft::ui
