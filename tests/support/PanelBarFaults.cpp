/*
 * Checks the text, tooltip and place of the panels in a window's bars and gives a line for each
 * failure. The window overload finds the bars on show and hands them to the bar overload, which
 * measures their visible panels and asks ShortenedWithMark about a text that differs from the full
 * one. Sizes are read as they stand, so the layout must be done before the call.
 */
#include "PanelBarFaults.h"

#include <QFontMetrics>

#include "signal/PanelBar.h"

namespace testsupport {

bool ShortenedWithMark(const QString& shown, const QString& whole)
{
    // Equal texts pass first, so a text with a "…" of its own counts as whole when shown in full.
    if (shown == whole) return true;
    const QString mark = QStringLiteral("…");
    const qsizetype at = shown.indexOf(mark);
    if (at < 0 || shown.indexOf(mark, at + 1) >= 0) return false;
    const QString head = shown.left(at), tail = shown.mid(at + mark.size());
    // The strict length test makes the mark stand for at least one character and keeps head and
    // tail from overlapping: "C:/…/a.txt" for "C:/data/a.txt" keeps 3 + 6 of 13 characters and
    // passes.
    return head.size() + tail.size() < whole.size() && whole.startsWith(head) && whole.endsWith(tail);
}

QStringList PanelBarFaults(const signalview::PanelBar& bar, const QString& name)
{
    QStringList out;
    for (int i = 1; i <= bar.count(); ++i) {
        const signalview::BarPanel* p = bar.panel(i);
        if (!p->isVisibleTo(&bar)) continue;
        const QString where =
            QStringLiteral("%1/%2 \"%3\": ")
                .arg(name, p->objectName().isEmpty() ? QString::number(i) : p->objectName(), p->shownText());
        // The label draws from its indent on: half an "x" in a frame without an indent of its own.
        const QFontMetrics fm = p->fontMetrics();
        const int indent = p->indent() >= 0
                               ? p->indent()
                               : (p->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
        // The margin counts on both sides, the indent on one: a contents width of 100 with margin
        // 2 and indent 3 leaves 93.
        const int room = p->contentsRect().width() - 2 * p->margin() - indent;
        if (fm.horizontalAdvance(p->shownText()) > room)
            out << where + QStringLiteral("needs %1 pixels, has %2")
                               .arg(fm.horizontalAdvance(p->shownText()))
                               .arg(room);
        if (p->shownText() != p->text()) {
            if (!ShortenedWithMark(p->shownText(), p->text()))
                out << where + QStringLiteral("is no shortened \"%1\" with its mark").arg(p->text());
            if (!p->shownToolTip().contains(p->text()))
                out << where +
                           QStringLiteral("its tooltip \"%1\" lacks the whole text").arg(p->shownToolTip());
        }
        if (!bar.rect().contains(p->geometry()))
            out << where + QStringLiteral("lies outside its bar (%1,%2 %3x%4 in %5x%6)")
                               .arg(p->x())
                               .arg(p->y())
                               .arg(p->width())
                               .arg(p->height())
                               .arg(bar.width())
                               .arg(bar.height());
    }
    return out;
}

QStringList PanelBarFaults(const QWidget* window)
{
    const QString name = window->objectName().isEmpty()
                             ? QString::fromLatin1(window->metaObject()->className())
                             : window->objectName();
    QStringList out;
    // isVisibleTo also holds in a window not yet shown, so only bars hidden within it are skipped.
    for (const signalview::PanelBar* bar : window->findChildren<signalview::PanelBar*>())
        if (bar->isVisibleTo(window)) out << PanelBarFaults(*bar, name + u'/' + bar->objectName());
    return out;
}

}  // namespace testsupport
