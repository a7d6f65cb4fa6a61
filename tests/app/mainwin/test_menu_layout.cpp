// The menus and toolbars of the built window against the checked-in design (menus.json):
// names, captions, shortcuts, check items, separators and order; the shared actions; and the
// panels of the status bar.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

#include "MainWindowFixture.h"
#include "mainwin/MenuTable.h"

using namespace mainwintest;

namespace {

// walkAction and walkMenu call each other, one round per level of nesting, so this one has to be
// declared ahead of both bodies.
QJsonValue walkMenu(const QMenu* menu);

// The result is compared with the design by whole-value equality, so a plain item must carry
// exactly these four keys there: a missing or an extra key counts as a difference, just like a
// wrong value.
QJsonValue walkAction(const QAction* a)
{
    // A separator is reduced to the bare string, so in menus only its position is compared, not
    // its name.
    if (a->isSeparator()) return QStringLiteral("-");
    if (a->menu()) return walkMenu(a->menu());
    QJsonObject o;
    o["name"] = a->objectName();
    o["caption"] = a->text();
    // PortableText gives the same string on every platform and in every interface language. An
    // item without a shortcut yields an empty string rather than no key.
    o["shortcut"] = a->shortcut().toString(QKeySequence::PortableText);
    o["checkable"] = a->isCheckable();
    return o;
}

QJsonValue walkMenu(const QMenu* menu)
{
    QJsonArray items;
    // An action that has the ChildWindow property set, whatever its value, is left out here and so
    // never reaches the comparison.
    for (const QAction* a : menu->actions())
        if (!a->property("ChildWindow").isValid()) items.append(walkAction(a));
    QJsonObject o;
    o["name"] = menu->objectName();
    o["caption"] = menu->title();
    o["items"] = items;
    return o;
}

// Each entry takes one of three shapes: an embedded line edit, a separator or a button. Unlike in
// the menus, a separator keeps its object name here, so it is compared by name as well as by
// place. The bar must not be null.
QJsonArray walkToolbar(const QToolBar* bar)
{
    QJsonArray out;
    for (const QAction* a : bar->actions()) {
        QJsonObject o;
        // widgetForAction takes a non-const pointer, hence the cast; the action is not changed.
        // For an ordinary button it returns the tool button, the qobject_cast gives null, and the
        // later branches decide.
        if (auto* box = qobject_cast<QLineEdit*>(bar->widgetForAction(const_cast<QAction*>(a)))) {
            o["widget"] = box->objectName();
            o["toolTip"] = box->toolTip();
            o["text"] = box->text();
        } else if (a->isSeparator()) {
            o["separator"] = a->objectName();
        } else {
            o["key"] = a->property("ToolbarKey").toString();
            o["name"] = a->objectName();
            o["toolTip"] = a->toolTip();
        }
        out.append(o);
    }
    return out;
}

QJsonObject fixture()
{
    QFile f(QStringLiteral(MAINWIN_FIXTURE));
    // This expectation does not stop the test. After a failed open the object is empty, every list
    // taken from it is empty too, and the comparisons then report wrong counts as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Compares element by element so that a failure names the first differing entry.
void expectSame(const QJsonArray& built, const QJsonArray& want, const QString& where)
{
    // Only the common length is compared in pairs; the size check at the end catches the surplus.
    // With the third of six designed entries missing from the window, entries 2 to 4 are reported
    // as shifted, then 5 against 6.
    const qsizetype n = std::min(built.size(), want.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (built[i] == want[i]) continue;
        // Only menus have "items". When both sides are menus the comparison goes down a level, and
        // the path grows by the built menu's name; a menu set against a plain item is printed
        // whole below.
        if (built[i].isObject() && want[i].isObject() && built[i].toObject().contains("items") &&
            want[i].toObject().contains("items")) {
            const QJsonObject b = built[i].toObject(), x = want[i].toObject();
            EXPECT_EQ(b["name"], x["name"]) << where.toStdString();
            EXPECT_EQ(b["caption"], x["caption"]) << b["name"].toString().toStdString();
            expectSame(b["items"].toArray(), x["items"].toArray(),
                       where + QLatin1Char('/') + b["name"].toString());
            continue;
        }
        // A QJsonDocument holds an array or an object at its top, so the single value, which may
        // be the plain string of a separator, is wrapped in an array for printing.
        ADD_FAILURE() << where.toStdString() << " entry " << i << ":\n built "
                      << QJsonDocument(QJsonArray{built[i]}).toJson(QJsonDocument::Compact).toStdString()
                      << "\n want  "
                      << QJsonDocument(QJsonArray{want[i]}).toJson(QJsonDocument::Compact).toStdString();
    }
    EXPECT_EQ(built.size(), want.size()) << where.toStdString();
}

}  // namespace

TEST_F(MainWindowTest, MenusAndToolbarsFollowTheDesign)
{
    const QJsonObject want = fixture();

    QJsonArray bar;
    for (const QAction* a : w->menuBar()->actions()) bar.append(walkAction(a));
    expectSame(bar, want["menuBar"].toArray(), QStringLiteral("menu bar"));

    // The nine context menus are the window's, kept off its menu bar.
    QJsonArray context;
    for (const QString& name : mainwin::ContextMenuNames()) {
        // The assertion ends the test on a missing menu, because walkMenu would dereference the
        // pointer.
        const QMenu* m = w->findChild<QMenu*>(name);
        ASSERT_NE(m, nullptr) << name.toStdString();
        // A menu sits in a menu bar through its menuAction, so that is what has to be absent.
        EXPECT_FALSE(w->menuBar()->actions().contains(m->menuAction())) << name.toStdString();
        context.append(walkMenu(m));
    }
    // The number is fixed here, independently of the name list and of the design file, so dropping
    // a menu from both is still noticed.
    EXPECT_EQ(context.size(), 9);
    expectSame(context, want["contextMenus"].toArray(), QStringLiteral("context menus"));

    expectSame(walkToolbar(w->findChild<QToolBar*>(QStringLiteral("ToolbarMain"))),
               want["ToolbarMain"].toArray(), QStringLiteral("ToolbarMain"));
    expectSame(walkToolbar(w->findChild<QToolBar*>(QStringLiteral("ToolbarChannels"))),
               want["ToolbarChannels"].toArray(), QStringLiteral("ToolbarChannels"));
}

// A menu item and its toolbar button are one action, so their enabled states never differ;
// every name is given once.
TEST_F(MainWindowTest, ToolbarButtonsShareTheirMenuItemsActions)
{
    const struct {
        const char* key;
        const char* item;
    } pairs[] = {{"Record", "mnuFileRecord"},
                 {"Open", "mnuFileOpen"},
                 {"Copy", "mnuFileCopy"},
                 {"Spectr", "mnuViewSpectr"},
                 {"Traectoria", "mnuViewTraectoia"},
                 {"ADC", "mnuHelpADC"},
                 {"WinHorizont", "mnuWindowArrange(1)"},
                 {"BlockNext", "mnuViewBlockNext"}};
    for (const auto& p : pairs) {
        QAction* item = w->menus().action(QString::fromLatin1(p.item));
        ASSERT_NE(item, nullptr) << p.item;
        // The pointers are compared, not the captions or states: one object behind both places is
        // what keeps them in step.
        EXPECT_EQ(w->menus().button(QString::fromLatin1(p.key)), item) << p.key;
        EXPECT_EQ(w->findChild<QAction*>(QString::fromLatin1(p.item)), item) << p.item;
    }
    EXPECT_EQ(w->channelToolbar().button(QStringLiteral("Scan")),
              w->menus().action(QStringLiteral("mnuViewScan")));

    QSet<QString> names;
    // Lookups by name return one action, so a second row with the same name would be out of reach.
    for (const mainwin::MenuRow& r : mainwin::MenuRows()) {
        if (r.kind == mainwin::RowKind::Separator) continue;
        EXPECT_FALSE(names.contains(r.name)) << r.name.toStdString();
        names.insert(r.name);
    }
}

// The twelve panels of the status bar in their order, with their tool tips; "Start" carries its
// text and is hidden from the load on.
TEST_F(MainWindowTest, StatusBarPanelsInTheirOrder)
{
    const struct {
        const char* key;
        const char* toolTip;
    } panels[] = {{"DateTime", "Дата и время"},
                  {"Station", "Объект"},
                  {"Agregat", "Агрегат"},
                  {"Mode", "Режим"},
                  {"Type", "Вид измерения"},
                  {"Place", "Место расположения"},
                  {"Direction", "Направление расположения"},
                  {"Volume", "Диапазон"},
                  {"SensorName", "Описание"},
                  {"FreqRotor", "Частота вращения, об/мин"},
                  {"FileData", "Файл данных"},
                  {"Start", "Жикварон гидроагрегата"}};
    const QList<mainwin::StatusPanel*> built = w->statusBar()->findChildren<mainwin::StatusPanel*>();
    // The loops below index both lists up to 11, so a wrong count has to end the test here.
    ASSERT_EQ(built.size(), 12);
    // Left to right as the bar lays them out, every panel shown.
    g->PathFileData = QStringLiteral("/records/a.qdl");
    w->resize(1600, 400);
    w->show();
    QList<mainwin::StatusPanel*> byPosition = built;
    // The layout passes over hidden widgets, which would leave them with meaningless x positions
    // for the sort.
    for (mainwin::StatusPanel* p : byPosition) p->setVisible(true);
    // Layout changes are carried out through posted events; without this call x() could still
    // return the old positions.
    QCoreApplication::processEvents();
    // findChildren follows the object tree, not the screen, so the visible order has to come from
    // the positions.
    std::sort(byPosition.begin(), byPosition.end(),
              [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(byPosition[i]->objectName(), QString::fromLatin1(panels[i].key)) << i;
        EXPECT_EQ(byPosition[i]->toolTip(), QString::fromUtf8(panels[i].toolTip)) << panels[i].key;
    }
    EXPECT_EQ(w->panels().panel(QStringLiteral("Start"))->text(), QStringLiteral("Жикварон гидроагрегата"));
    EXPECT_EQ(w->statusBar()->cursor().shape(), Qt::PointingHandCursor);
}
