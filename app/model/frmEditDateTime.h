// The record date editor: the start of the record (DateTimeRecord) as a day on a month calendar
// and an hour, minute and second, each with a small spin bar. ОК writes the chosen moment back,
// refreshes the main window's status bar and marks the data as not saved; Закрыть changes
// nothing. Opened modeless from the status bar and modally by the time-marker table, which puts
// a marker's date into DateTimeRecord before and takes it back afterwards.
#pragma once

#include <QDate>
#include <QDialog>
#include <QTime>

#include "model/AppContext.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QScrollBar;

namespace modMain {

class frmEditDateTime : public QDialog {
    Q_OBJECT
public:
    frmEditDateTime(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the editor modally over parent; true when it was left with ОК.
    static bool EditModal(AppContext& ctx, QWidget* parent);

    // The moment the editor shows now (the calendar's day at the three numbers).
    QDate date() const;
    QTime time() const;

    QLabel* lblHour = nullptr;
    QLabel* lblMinute = nullptr;
    QLabel* lblSecond = nullptr;
    QScrollBar* vsbHour = nullptr;
    QScrollBar* vsbMinute = nullptr;
    QScrollBar* vsbSecond = nullptr;
    QCalendarWidget* calDate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void ok();

    GlobalState& g_;
    ProgramHost& host_;
};

}  // namespace modMain
