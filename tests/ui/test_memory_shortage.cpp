// Every operation a user has, on a large map, with the address space capped a little above what
// the editor uses (which also leaves no room for a thread's stack): the editor goes on running,
// and each operation either takes place or is refused with a message, leaving the map, the
// floating block, the selection and the file a save would replace as they were.

#include "formats/fragment_writer.h"
#include "model/cell_grid.h"
#include "support/address_space_cap.h"
#include "support/editor_harness.h"
#include "ui/editor_conveniences.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/main_window.h"
#include "ui/map_dialog.h"
#include "ui/save_dialog.h"
#include "ui/size_dialog.h"

#include <QAbstractButton>
#include <cerrno>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>

using namespace elev;
using namespace elev::ui;

// Runs each entry of Operations() at three headrooms. The data function names the rows and passes
// an index; the test builds the same list again, picks the entry, prepares it with free memory,
// takes a State and runs the act under the cap. With no message shown, the entry's own check, if
// it has one, must say that the operation took place; with a message, the window must still match
// the State. The order of the list matters, because the index and the row names depend on it.
class MemoryShortageTest : public QObject {
    Q_OBJECT
  private slots:
    void everyOperationKeepsTheEditorAndARefusalKeepsTheMap_data();
    void everyOperationKeepsTheEditorAndARefusalKeepsTheMap();
};

namespace {

// That is 4,194,304 cells at 8 bytes each. The cells the operations point at, such as (1000, 1000)
// and (100, 1500), must stay inside if the side is changed.
constexpr int32_t kSide = 2048; // 32 MiB of cells, more than the largest headroom

// What the test needs around an operation: the folder for files it writes or drops.
struct Bench {
    Editor& ed;
    const TestFolder& folder;
    MainWindow& w() { return ed.window(); }
};

// Starts with a move without a button, as a real pointer arrives before it presses, and holds the
// left button in the second move so that it counts as a drag.
void Drag(Editor& ed, QPoint from, QPoint to) {
    ed.move(from);
    ed.press(from);
    ed.move(to, Qt::LeftButton);
    ed.release(to);
}

QWidget* Layer(Editor& ed) {
    return ed.find<QWidget>("Picture3");
}

// Press, drag and release on the floating block, from a pixel of it a few pixels on.
void DragOnLayer(Editor& ed) {
    QWidget* layer = Layer(ed);
    const QPoint from(layer->width() / 2, layer->height() / 2);
    const QPoint to = from + QPoint(3, 2);
    ed.moveOn(layer, from);
    ed.pressOn(layer, from);
    ed.moveOn(layer, to, Qt::LeftButton);
    ed.releaseOn(layer, to);
}

// The whole map floats as the paste block.
void CopyWholeMap(Bench& b) {
    // Selecting comes first because the copy takes what is selected. The block is another 32 MiB
    // beside the map, so as a preparation this has to run before the cap.
    b.ed.click("Command_SelALL");
    b.ed.click("Command2");
}

// A whole-map edit waits to be undone.
void EditWholeMap(Bench& b) {
    // The height tool acts on the selection around the clicked cell, so one press inside it
    // changes the whole map and leaves a snapshot to undo.
    b.ed.click("Command_SelALL");
    b.ed.click("Command_HgtPlus");
    const QPoint inside = b.ed.cellPixel(1000, 1000);
    b.ed.move(inside);
    b.ed.press(inside);
    b.ed.release(inside);
}

// Takes the getter of a radio button as a member pointer, so one function serves the different
// colourings. The choice is made first and then applied by a click.
void ApplyColouring(Bench& b, QRadioButton* (MapDialog::*option)() const) {
    b.ed.click("Command_Map");
    MapDialog* m = b.w().mapDialog();
    (m->*option)()->setChecked(true);
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
}

// The state an operation may change, taken before it to tell a refusal that kept everything
// from one that did not, and an operation that took place from one that silently did nothing.
struct State {
    CellGrid map;
    // Must stay declared before block: members are initialised in the order of declaration, and
    // the initialiser of block reads floating.
    bool floating = false;
    CellGrid block;
    int16_t rotation = 0;
    SelectionRect selection{};
    bool undo = false, redo = false, unsaved = false;

    // Copies the whole map and, if one floats, the block, together 64 MiB after CopyWholeMap, so
    // it has to run before the cap. It dereferences the map, so a map must be loaded.
    explicit State(MainWindow& w)
        : map(*w.map()), floating(w.pasteLayer().floating()),
          block(floating ? w.pasteLayer().buffer() : CellGrid()),
          rotation(w.pasteLayer().rotationCount()), selection(w.selection().rect()),
          undo(w.undoSnapshot().waiting()), redo(w.session().canRedo()),
          unsaved(w.session().unsavedChanges()) {}
};

struct Operation {
    const char* name;
    std::function<void(Bench&)> prepare; // with all the memory it wants
    std::function<void(Bench&)> act;     // under the cap
    // Whether the operation took place, seen from the state before it; null for operations
    // whose outcome the shortage cannot change in a way this test sees (the view, the tools).
    std::function<bool(Bench&, const State&)> done;
};

// For entries that need no preparation. The test calls prepare without checking it, and calling an
// empty std::function throws.
void Nothing(Bench&) {}

// What the file the saves go to holds before them: a save refused leaves it so.
const QByteArray kEarlierFile = "an earlier file\r\n";

// A file that cannot be opened comes back empty, which differs from kEarlierFile, so a refused
// save that lost the file fails the last check of the test.
QByteArray SavedFile(const TestFolder& folder) {
    QFile f(folder.path("saved.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lambda keeps the pointer, not the text, so the tool's name must outlive it; the names passed
// here are literals. The drag goes from (1000, 1000) to (990, 995), inside the whole-map
// selection.
std::function<void(Bench&)> ToolOnMap(const char* tool) {
    return [tool](Bench& b) {
        b.ed.click(tool);
        Drag(b.ed, b.ed.cellPixel(1000, 1000), b.ed.cellPixel(990, 995));
    };
}

std::function<void(Bench&)> ToolOnLayer(const char* tool) {
    return [tool](Bench& b) {
        b.ed.click(tool);
        DragOnLayer(b.ed);
    };
}

void ShowOverviewAndGrid(Bench& b) {
    b.w().conveniences()->setOverviewShown(true);
    b.w().conveniences()->setGridShown(true);
}

void SelectAll(Bench& b) {
    b.ed.click("Command_SelALL");
}

// Compares with the size before the operation. The turn and the flips add one row or column: a
// 2048 x 2048 block becomes 2048 x 2049 by Rotate or V flip, and 2049 x 2048 by H flip.
bool BlockGrew(Bench& b, const State& before, int64_t dw, int64_t dh) {
    const PasteLayer& l = b.w().pasteLayer();
    return l.floating() && l.width() == before.block.width() + dw &&
           l.height() == before.block.height() + dh;
}

const char* const kTools[] = {"Command_pipette", "Command_Pencil",    "Command_FillRec",
                              "Command_Select",  "Command_HgtPlus",   "Command_HgtMinus",
                              "Command_Smooth",  "Command_SmoothRec", "Command_Multi"};

std::vector<Operation> Operations() {
    std::vector<Operation> ops;
    // Each tool gives two entries, on the map and then on the block, so odd indexes are the block.
    // The row names rely on this pattern and on these entries coming first.
    for (const char* tool : kTools) {
        ops.push_back({tool, SelectAll, ToolOnMap(tool), nullptr});
        ops.push_back({tool, CopyWholeMap, ToolOnLayer(tool), nullptr});
    }
    ops.push_back({"Select ALL", Nothing, SelectAll, [](Bench& b, const State&) {
                       return b.w().selection().rect() == SelectionRect{0, kSide - 1, 0, kSide - 1};
                   }});
    ops.push_back({"Copy", SelectAll, [](Bench& b) { b.ed.click("Command2"); },
                   [](Bench& b, const State& before) {
                       return b.w().pasteLayer().floating() &&
                              b.w().pasteLayer().buffer() == before.map;
                   }});
    ops.push_back({"Paste", CopyWholeMap, [](Bench& b) { b.ed.click("Command7"); },
                   [](Bench& b, const State&) { return !b.w().pasteLayer().floating(); }});
    ops.push_back({"Rotate", CopyWholeMap, [](Bench& b) { b.ed.click("Command10"); },
                   [](Bench& b, const State& before) {
                       return BlockGrew(b, before, 0, 1) && b.w().pasteLayer().rotationCount() == 1;
                   }});
    ops.push_back({"H flip", CopyWholeMap, [](Bench& b) { b.ed.click("Command_Hflip"); },
                   [](Bench& b, const State& before) { return BlockGrew(b, before, 1, 0); }});
    ops.push_back({"V flip", CopyWholeMap, [](Bench& b) { b.ed.click("Command_Vflip"); },
                   [](Bench& b, const State& before) { return BlockGrew(b, before, 0, 1); }});
    // The State holds the edited map, so the result is compared with a freshly built copy of the
    // original pattern.
    ops.push_back(
        {"Undo", EditWholeMap, [](Bench& b) { b.ed.click("Command_Undo"); },
         [](Bench& b, const State&) { return *b.w().map() == PatternMap(0, 0, kSide, kSide); }});
    // A click doubles or halves the zoom: 1, 2, 4, 8, 16, 32 and back.
    ops.push_back({"zoom in to 32 and out", Nothing,
                   [](Bench& b) {
                       for (int k = 0; k < 5; ++k)
                           b.ed.click("Command5");
                       for (int k = 0; k < 5; ++k)
                           b.ed.click("Command6");
                   },
                   [](Bench& b, const State&) { return b.w().zoomFactor() == 1; }});
    ops.push_back({"zoom in to 32 with a block", CopyWholeMap,
                   [](Bench& b) {
                       for (int k = 0; k < 5; ++k)
                           b.ed.click("Command5");
                   },
                   [](Bench& b, const State&) { return b.w().zoomFactor() == 32; }});
    ops.push_back({"Center", Nothing, [](Bench& b) { b.ed.click("Command1"); }, nullptr});
    ops.push_back({"Map Apply, texture", Nothing,
                   [](Bench& b) { ApplyColouring(b, &MapDialog::optionTexture); },
                   [](Bench& b, const State&) { return b.w().mapMode() == MapMode::Texture; }});
    ops.push_back({"Map Apply, grey heights", Nothing,
                   [](Bench& b) { ApplyColouring(b, &MapDialog::optionHeight); }, nullptr});
    ops.push_back({"Map Apply, coloured heights", Nothing,
                   [](Bench& b) { ApplyColouring(b, &MapDialog::optionHeight2); }, nullptr});
    ops.push_back({"Map Apply with a block", CopyWholeMap,
                   [](Bench& b) { ApplyColouring(b, &MapDialog::optionTexture); },
                   [](Bench& b, const State&) { return b.w().mapMode() == MapMode::Texture; }});
    // The button widens the map by 128 columns, from 2048 to 2176, so the resized map alone takes
    // 34 MiB, more than the largest headroom.
    ops.push_back({"size change", Nothing,
                   [](Bench& b) {
                       b.ed.click("Command_ElevSize");
                       b.ed.click("Command_Eplus");
                       b.ed.click("Command_E_S_Apply");
                   },
                   [](Bench& b, const State& before) {
                       return b.w().map()->width() == before.map.width() + 128;
                   }});
    // saved.txt exists before the save, so this replaces a file; the check looks for content other
    // than kEarlierFile.
    ops.push_back({"Save", Nothing,
                   [](Bench& b) {
                       b.ed.click("Command_Save");
                       SaveDialog* dialog = b.w().saveDialog();
                       dialog->pathBox()->setText(b.folder.path("saved.txt"));
                       QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
                   },
                   [](Bench& b, const State&) { return SavedFile(b.folder) != kEarlierFile; }});
    ops.push_back({"Save fragment", CopyWholeMap,
                   [](Bench& b) {
                       SaveDialog* dialog = b.w().saveDialog();
                       dialog->show();
                       dialog->pathBox()->setText(b.folder.path("saved.txt"));
                       QTest::mouseClick(dialog->saveFragmentButton(), Qt::LeftButton);
                   },
                   [](Bench& b, const State&) { return SavedFile(b.folder) != kEarlierFile; }});
    // The second map starts at x -512 and the loaded one at 0, so minX tells them apart.
    ops.push_back({"drop a map", Nothing,
                   [](Bench& b) { b.ed.drop({b.folder.path("second.txt")}); },
                   [](Bench& b, const State&) { return b.w().map()->bounds().minX == -512; }});
    ops.push_back({"drop a fragment", Nothing,
                   [](Bench& b) { b.ed.drop({b.folder.path("fragment.txt")}); },
                   [](Bench& b, const State&) {
                       return b.w().pasteLayer().floating() && b.w().pasteLayer().width() == 512;
                   }});
    ops.push_back({"overview", Nothing,
                   [](Bench& b) {
                       QTest::keyClick(&b.w(), Qt::Key_F2);
                       QTest::keyClick(&b.w(), Qt::Key_F2);
                   },
                   nullptr});
    ops.push_back({"grid", Nothing,
                   [](Bench& b) {
                       QTest::keyClick(&b.w(), Qt::Key_G);
                       QTest::keyClick(&b.w(), Qt::Key_G);
                   },
                   nullptr});
    ops.push_back({"go to cell", Nothing,
                   [](Bench& b) {
                       QTest::keyClick(&b.w(), Qt::Key_G, Qt::ControlModifier);
                       GoToCellDialog* d = b.w().conveniences()->goToCellDialog();
                       d->xBox()->setText("100");
                       d->yBox()->setText("1500");
                       d->go();
                   },
                   nullptr});
    // Both views are switched on with free memory, so the fill under the cap meets an editor that
    // is already showing them.
    ops.push_back({"whole-map fill with the overview and the grid shown",
                   [](Bench& b) {
                       ShowOverviewAndGrid(b);
                       SelectAll(b);
                   },
                   ToolOnMap("Command_FillRec"), nullptr});
    ops.push_back(
        {"Undo with the overview shown",
         [](Bench& b) {
             ShowOverviewAndGrid(b);
             EditWholeMap(b);
         },
         [](Bench& b) { b.ed.click("Command_Undo"); },
         [](Bench& b, const State&) { return *b.w().map() == PatternMap(0, 0, kSide, kSide); }});
    ops.push_back({"drop a map with the overview shown", ShowOverviewAndGrid,
                   [](Bench& b) { b.ed.drop({b.folder.path("second.txt")}); },
                   [](Bench& b, const State&) { return b.w().map()->bounds().minX == -512; }});
    ops.push_back(
        {"shortcuts", Nothing, [](Bench& b) { QTest::keyClick(&b.w(), Qt::Key_F1); }, nullptr});
    return ops;
}

} // namespace

void MemoryShortageTest::everyOperationKeepsTheEditorAndARefusalKeepsTheMap_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("headroomMiB");
    const std::vector<Operation> ops = Operations();
    // All below the 32 MiB of the map, so a further full copy does not fit into the headroom
    // alone.
    for (int headroom : {1, 8, 24})
        for (size_t k = 0; k < ops.size(); ++k) {
            // The first 2 x 9 entries are the tools, and among them an odd index is the run on the
            // block. Without the suffix two rows would share a name.
            const bool onLayer = k < 2 * std::size(kTools) && k % 2 == 1;
            QTest::addRow("%s%s, %d MiB", ops[k].name, onLayer ? " on the block" : "", headroom)
                << int(k) << headroom;
        }
}

void MemoryShortageTest::everyOperationKeepsTheEditorAndARefusalKeepsTheMap() {
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    QFETCH(int, operation);
    QFETCH(int, headroomMiB);
    TestFolder folder;
    // The operations look for these file names. The files are written before the cap, and their
    // bounds or width differ from those of the large map, so the checks can recognise them.
    folder.writeMap("second.txt", PatternMap(-512, -512, 1024, 1024));
    folder.write("fragment.txt",
                 QByteArray::fromStdString(WriteFragment(PatternMap(0, 0, 512, 512))));
    folder.write("saved.txt", kEarlierFile);
    Editor ed(folder);
    Bench bench{ed, folder};
    MainWindow& w = ed.window();
    w.showNewMap(PatternMap(0, 0, kSide, kSide), "m.txt");
    const Operation op = Operations()[size_t(operation)];
    op.prepare(bench);
    // A message from the preparation would later pass for a refusal of the operation itself.
    QVERIFY(ed.boxes.shown.empty());
    const State before(w);
    {
        // The headroom is in MiB, so the shift by 20 makes bytes: 24 becomes 25,165,824. The
        // checks stay outside this block because they build and compare full maps.
        AddressSpaceCap cap(uint64_t(headroomMiB) << 20);
        op.act(bench);
    }
    QVERIFY(w.map() != nullptr);
    if (ed.boxes.shown.empty()) {
        if (op.done)
            QVERIFY2(op.done(bench, before), "neither done nor refused");
        // The comparisons below hold only for a refusal; an operation that took place may have
        // changed the state.
        return;
    }
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    // the message says what ran short, in the words the editor uses for it everywhere
    const QString& text = ed.boxes.shown[0].text;
    // A failed save reports an error number, so there the shortage may show as ENOMEM in place of
    // the sentence.
    QVERIFY2(text.endsWith(": there is not enough free memory for it.") ||
                 text == QString("Can't save file\r\n\r\n%1").arg(ENOMEM),
             qPrintable(text));
    QVERIFY(*w.map() == before.map);
    QCOMPARE(w.pasteLayer().floating(), before.floating);
    // Without a floating block the State has an empty grid, which the layer's buffer need not
    // equal.
    if (before.floating)
        QVERIFY(w.pasteLayer().buffer() == before.block);
    QCOMPARE(w.pasteLayer().rotationCount(), before.rotation);
    QCOMPARE(w.selection().rect(), before.selection);
    QCOMPARE(w.undoSnapshot().waiting(), before.undo);
    QCOMPARE(w.session().canRedo(), before.redo);
    QCOMPARE(w.session().unsavedChanges(), before.unsaved);
    // Checked for every refusal, not only that of a save: the file was written at the start and
    // must still be as it was.
    QCOMPARE(SavedFile(folder), kEarlierFile);
}

QTEST_MAIN(MemoryShortageTest)
#include "test_memory_shortage.moc"
