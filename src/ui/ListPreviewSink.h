#pragma once
// The preview list as the run and the field click fill them, Null told apart from the empty text.

#include "cleaning/RunInterfaces.h"

namespace ft::ui {

class ReportList;

class ListPreviewSink : public cleaning::PreviewSink {
public:
    explicit ListPreviewSink(ReportList& list) : list_(list) {}

    void clearPreview() override;
    void addPreviewEntry(const QString& text) override;
    void addNullPreviewEntry() override;

private:
    ReportList& list_;
};

} // namespace ft::ui
