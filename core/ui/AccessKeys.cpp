/*
 * Marks letters in captions with "&" so that Alt and the letter reach a field or button, without
 * using a letter twice where one is still free. AccessKeysIn collects the letters in use,
 * FreePosition picks the next one, and FieldOf finds from the layout which widget a label belongs
 * to. Keys are held in upper case throughout. Labels and buttons are handled by separate calls;
 * the later call sees the marks of the earlier one, so the order decides who gets the better
 * letters.
 */
#include "qb/AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

namespace qb {

namespace {

// The marked letter in upper case, or a null QChar. "Save && &Close" gives C, and an "&" at the
// very end marks nothing.
QChar KeyOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toUpper();
        ++i; // "&&" is a plain ampersand
    }
    return {};
}

bool Within(const QWidget* widget, const QWidget* container) {
    return container && (widget == container || container->isAncestorOf(widget));
}

// A label never counts, even one that can be focused. A widget with a focus proxy does, since it
// hands the focus on.
bool TakesFocus(const QWidget* widget) {
    return widget && !qobject_cast<const QLabel*>(widget) &&
           ((widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy());
}

// Searches nested layouts depth first; a null item, such as an empty grid cell, gives null.
QWidget* FirstWidget(QLayoutItem* item) {
    if (!item)
        return nullptr;
    if (item->widget())
        return item->widget();
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (QWidget* widget = FirstWidget(inner->itemAt(i)))
                return widget;
    return nullptr;
}

// The widget laid out right after `label` in `layout`, if it holds the label.
QWidget* NextInLayout(QLayout* layout, QLabel* label) {
    const int index = layout->indexOf(label);
    if (index < 0)
        return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // The cell to the right in the same row, past the label's whole span: a label in column 0
        // that spans 2 leads to column 2.
        return FirstWidget(grid->itemAtPosition(row, column + columnSpan));
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role{};
        form->getItemPosition(index, &row, &role);
        return role == QFormLayout::LabelRole
                   ? FirstWidget(form->itemAt(row, QFormLayout::FieldRole))
                   : nullptr;
    }
    // Stretches and spacings are skipped. The first other item decides, even if it holds no
    // widget.
    if (qobject_cast<QBoxLayout*>(layout))
        for (int next = index + 1; next < layout->count(); ++next)
            if (QLayoutItem* item = layout->itemAt(next); !item->spacerItem())
                return FirstWidget(item);
    return nullptr;
}

QWidget* FieldOf(QLabel* label) {
    QWidget* parent = label->parentWidget();
    if (!parent)
        return nullptr;
    QList<QLayout*> layouts = parent->findChildren<QLayout*>();
    if (parent->layout())
        layouts.prepend(parent->layout());
    // The first layout that yields a widget settles it. If that widget takes no focus the label
    // has no field, rather than being tied to one further away.
    for (QLayout* layout : std::as_const(layouts))
        if (QWidget* next = NextInLayout(layout, label))
            return TakesFocus(next) ? next : nullptr;
    return nullptr;
}

// The caption's position to mark: a word's first letter, else any letter or
// digit; -1 when every one is taken.
qsizetype FreePosition(const QString& caption, const QSet<QChar>& taken) {
    // Only ASCII letters and digits qualify.
    auto free = [&](qsizetype i) {
        const QChar c = caption.at(i);
        return c.isLetterOrNumber() && c.unicode() < 128 && !taken.contains(c.toUpper());
    };
    // With M taken, "Max Shares" gets the S of the second word; with S taken too, the second loop
    // gives the "a" of "Max".
    for (qsizetype i = 0; i < caption.size(); ++i)
        if ((i == 0 || !caption.at(i - 1).isLetterOrNumber()) && free(i))
            return i;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (free(i))
            return i;
    return -1;
}

} // namespace

QSet<QChar> AccessKeysIn(const QWidget* scope, const QWidget* except, bool shownOnly) {
    QSet<QChar> keys;
    auto add = [&keys](const QString& text) {
        if (const QChar key = KeyOf(text); !key.isNull())
            keys.insert(key);
    };
    for (const QWidget* control : scope->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show if scope did, so this also works before
        // the window is shown.
        if (Within(control, except) || (shownOnly && !control->isVisibleTo(scope)))
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            add(button->text());
        else if (const auto* label = qobject_cast<const QLabel*>(control); label && label->buddy())
            add(label->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(control))
            add(group->title());
        else if (const auto* tabs = qobject_cast<const QTabBar*>(control))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        else if (const auto* menus = qobject_cast<const QMenuBar*>(control))
            for (const QAction* menu : menus->actions())
                add(menu->text());
    }
    return keys;
}

void GiveCaptionsAccessKeys(QWidget* scope, QSet<QChar> taken, const QWidget* except) {
    // Collected without `except`: its keys count as taken although its labels stay unchanged.
    taken.unite(AccessKeysIn(scope));
    for (QLabel* label : scope->findChildren<QLabel*>()) {
        const QString caption = label->text();
        // An "&" already there is either a mark or a plain ampersand that a buddy would turn into
        // one. In rich text a position could fall inside a tag.
        if (Within(label, except) || caption.isEmpty() || caption.contains(QLatin1Char('&')) ||
            label->textFormat() == Qt::RichText || Qt::mightBeRichText(caption))
            continue;
        QWidget* field = label->buddy() ? label->buddy() : FieldOf(label);
        if (!field)
            continue;
        const qsizetype at = FreePosition(caption, taken);
        if (at < 0)
            continue;
        // Recorded at once so that the next label cannot take the same letter.
        taken.insert(caption.at(at).toUpper());
        label->setText(caption.left(at) + QLatin1Char('&') + caption.mid(at));
        // QLabel treats "&" as a mark only when it has a buddy; without this line the ampersand
        // would be shown.
        label->setBuddy(field);
    }
}

void GiveButtonsAccessKeys(QWidget* scope) {
    QSet<QChar> taken = AccessKeysIn(scope);
    // GiveAccessKey does not change the set, so its result must be added here before the next
    // button.
    for (QPushButton* button : scope->findChildren<QPushButton*>())
        if (const QChar key = GiveAccessKey(button, taken); !key.isNull())
            taken.insert(key);
}

// Returns the key it gave, or a null QChar when the caption is blank, already marked or has no
// free letter. "Save && Close" counts as unmarked and can become "&Save && Close".
QChar GiveAccessKey(QPushButton* button, const QSet<QChar>& taken) {
    const QString caption = button->text();
    if (caption.trimmed().isEmpty() || !KeyOf(caption).isNull())
        return {};
    const qsizetype at = FreePosition(caption, taken);
    if (at < 0)
        return {};
    button->setText(caption.left(at) + QLatin1Char('&') + caption.mid(at));
    return caption.at(at).toUpper();
}

} // namespace qb
