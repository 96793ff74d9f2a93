#include "ui/Form2.h"

#include "ui/Form1.h"

#include <QCloseEvent>

namespace ft::ui {

Form2::Form2(AppContext& context, Form1& connectionWindow) : context_(context), form1_(connectionWindow) {}

Form2::~Form2() = default;

void Form2::Form_Load() {}

void Form2::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (context_.endApplication)
        context_.endApplication();
}

} // namespace ft::ui
