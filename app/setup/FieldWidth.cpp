#include "setup/FieldWidth.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <memory>
#include <utility>

namespace setup {

int FieldLength(const QString& text)
{
    return static_cast<int>(text.trimmed().size());
}

int NoteFieldLength(const QString& text)
{
    QString note = text.trimmed();
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note.replace(u'\r', u'\n');
    return static_cast<int>(note.size() + note.count(u'\n'));
}

namespace {

// The smallest k in 1..most for which fits(k) holds, fits being monotone and true at most.
template <class Fits>
qsizetype fewest(qsizetype most, Fits fits)
{
    qsizetype lo = 1, hi = most;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

}  // namespace

std::optional<TextCut> OverflowOf(const QString& text, qsizetype cursor, int width, FieldLengthOf length)
{
    if (length(text) <= width) return std::nullopt;
    cursor = std::clamp<qsizetype>(cursor, 0, text.size());
    // Taking out a character never lengthens what a field counts, so the fewest is searched.
    const auto withoutBefore = [&](qsizetype k) { return text.left(cursor - k) + text.mid(cursor); };
    if (cursor > 0 && length(withoutBefore(cursor)) <= width) {
        const qsizetype k = fewest(cursor, [&](qsizetype n) { return length(withoutBefore(n)) <= width; });
        return TextCut{cursor - k, k};
    }
    const qsizetype m =
        fewest(text.size(), [&](qsizetype n) { return length(text.left(text.size() - n)) <= width; });
    return TextCut{text.size() - m, m};
}

namespace {

// Accepts every text, cutting what goes over the field's width.
class FieldWidthValidator : public QValidator {
public:
    FieldWidthValidator(int width, QObject* parent) : QValidator(parent), width_(width) {}

    State validate(QString& input, int& pos) const override
    {
        if (const auto cut = OverflowOf(input, pos, width_, FieldLength)) {
            input.remove(cut->from, cut->count);
            if (pos >= cut->from + cut->count)
                pos -= static_cast<int>(cut->count);
            else if (pos > cut->from)
                pos = static_cast<int>(cut->from);
        }
        return Acceptable;
    }

private:
    int width_;
};

}  // namespace

void LimitToField(QLineEdit* box, int width)
{
    if (!box) return;
    auto* validator = new FieldWidthValidator(width, box);
    box->setValidator(validator);
    // The text the box holds already is fitted too (the validator sees only changes).
    QString text = box->text();
    int pos = static_cast<int>(text.size());
    validator->validate(text, pos);
    if (text != box->text()) box->setText(text);
}

void LimitToField(QComboBox* box, int width)
{
    if (box && box->lineEdit()) LimitToField(box->lineEdit(), width);
}

void LimitNoteToField(QPlainTextEdit* note, int width)
{
    if (!note) return;
    QTextDocument* doc = note->document();
    // The end of the last insertion: the cut takes what goes over from there backwards.
    auto insertedEnd = std::make_shared<int>(-1);
    QObject::connect(doc, &QTextDocument::contentsChange, note, [insertedEnd](int from, int, int added) {
        if (added > 0) *insertedEnd = from + added;
    });
    const auto fit = [doc, width, insertedEnd] {
        const int end = std::exchange(*insertedEnd, -1);
        const QString text = doc->toPlainText();
        const auto cut = OverflowOf(text, end < 0 ? text.size() : end, width, NoteFieldLength);
        if (!cut) return;
        // One step with the insertion for undo: undoing the paste does not bring back the part cut.
        QTextCursor c(doc);
        c.joinPreviousEditBlock();
        c.setPosition(static_cast<int>(cut->from));
        c.setPosition(static_cast<int>(cut->from + cut->count), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.endEditBlock();
    };
    QObject::connect(doc, &QTextDocument::contentsChanged, note, fit);
    fit();
}

}  // namespace setup
