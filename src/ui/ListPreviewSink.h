#pragma once
// The preview list as the run and the field click fill it. The run hands texts alone (a Null as the
// empty text); the field click also says which values are Null.

#include "cleaning/RunInterfaces.h"

namespace ft::ui {

class ReportList;

class ListPreviewSink : public cleaning::PreviewSink {
public:
    explicit ListPreviewSink(ReportList& list) : list_(list) {}

    void clearPreview() override;
    void addPreviewEntry(const QString& text) override;
    void addNullEntry();

private:
    ReportList& list_;
};

} // namespace ft::ui
