#include "ClippedTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace testsupport {

namespace {

QString describe(const QWidget* w, const QString& text, QSize has, QSize needs)
{
    return QStringLiteral("%1 %2 \"%3\": %4x%5, needs %6x%7")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
        .arg(has.width())
        .arg(has.height())
        .arg(needs.width())
        .arg(needs.height());
}

}  // namespace

QStringList ClippedTexts(const QWidget* window)
{
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window)) continue;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
            const QRect inner = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const QSize needs = l->wordWrap() ? QSize(0, l->heightForWidth(l->width()) - (l->height() - inner.height()))
                                              : l->fontMetrics().size(0, l->text());
            if (needs.width() > inner.width() || needs.height() > inner.height())
                out << describe(w, l->text(), inner.size(), needs);
        } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            if (b->text().isEmpty()) continue;
            const QString shown = QString(b->text()).remove(QLatin1Char('&'));
            const QSize needs(b->fontMetrics().horizontalAdvance(shown) + 4, b->fontMetrics().height());
            if (needs.width() > b->width() || needs.height() > b->height())
                out << describe(w, b->text(), b->size(), needs);
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            const auto* b = static_cast<const QAbstractButton*>(w);
            if (b->text().isEmpty()) continue;
            const QSize needs = b->sizeHint();
            if (needs.width() > b->width() || b->fontMetrics().height() > b->height())
                out << describe(w, b->text(), b->size(), needs);
        } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            if (c->isEditable() || c->count() == 0) continue;
            const QSize needs = c->sizeHint();
            if (needs.width() > c->width() || c->fontMetrics().height() > c->height())
                out << describe(w, c->currentText(), c->size(), needs);
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            const QSize needs(g->fontMetrics().horizontalAdvance(g->title()) + 8, 0);
            if (needs.width() > g->width()) out << describe(w, g->title(), g->size(), needs);
        }
    }
    return out;
}

}  // namespace testsupport
