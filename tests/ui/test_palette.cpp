// The tool panel: tool buttons and their pressed pictures and pointers, the brush palette,
// the paint boxes with their commit on focus loss and their "*" masks, the Hole box, the
// height step, the drops of tools by typing, and the pen footprint outlines.

#include "support/editor_harness.h"
#include "model/tool_kind.h"
#include "ui/tool_info.h"
#include "ui/main_window.h"
#include "ui/icons.h"
#include "ui/map_canvas.h"
#include "ui/number_text.h"
#include "ui/viewport.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>

using namespace elev;
using namespace elev::ui;

// Drives a real editor window through the tool panel and checks what the user would see: which
// button looks pressed, which pointer the viewport shows, what the boxes hold and which pixels the
// outline colours. The tests set up their own folder and editor, so no tool, brush or text carries
// over from one to the next. Input goes in as simulated clicks, keys and pointer moves, and
// results are read back from the widgets and from the main window's state. Panel adds typing with
// a focus change and the pressed-or-not question. Tests that rely on focus loss call Activate
// before they type.
class PaletteTest : public QObject {
    Q_OBJECT
  private slots:
    void eachToolShowsPressedWithItsPointerAndSwitchesOff();
    void paintBoxesTakeValidTextsAndRevertTheRest();
    void holeBoxCyclesThroughTheMask();
    void typingDropsTheToolsThatUseTheBox();
    void brushPaletteHighlightsTheChosenBox();
    void pointerComesBackAfterARightButtonRelease();
    void penOutlineFollowsTheBrushAndHides();
};

namespace {

// Lets the expected texts be written once with a point: under a German default locale "12.35"
// becomes "12,35". Texts without a point pass unchanged.
QString Local(QString text) {
    return text.replace(QLatin1Char('.'), DecimalSeparator());
}

// QImage comparison also looks at the pixel format, so both sides are brought to one format and
// only the picture decides.
QImage CursorImage(const QCursor& c) {
    return c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Holds a reference to the editor, so it has to be declared after the editor and must not outlive
// it.
struct Panel {
    Editor& ed;
    // Types into a box as the user does (select all, type), then moves the focus on.
    void type(const char* box, const QString& text, bool leave = true) {
        auto* e = ed.find<QLineEdit>(box);
        e->setFocus();
        e->selectAll();
        // Backspace is what empties the box. Typing an empty text sends no keys at all, so without
        // it the row that types "" would leave the old text standing.
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        // Moving the focus to another widget is what commits the text. With leave set to false the
        // text stays in the box uncommitted.
        if (leave)
            ed.find<QWidget>("Command1")->setFocus();
    }
    // Reads a tool's state from the two widgets that take turns in the panel, not from activeTool,
    // so the tests can hold one against the other.
    bool pressedLook(ToolKind k) const {
        const ToolInfo& info = InfoOf(k);
        // The name is copied into a std::string to get a terminated C string. The temporary lives
        // until the end of the full expression, so the pointer must not be kept beyond it.
        const bool buttonShown = ed.find<QWidget>(std::string(info.button).c_str())->isVisible();
        const bool pictureShown =
            ed.find<QWidget>(std::string(info.pressedPicture).c_str())->isVisible();
        // Exactly one of the two has to be visible. QVERIFY cannot be used here because it returns
        // without a value, hence qFatal, which ends the whole run.
        if (buttonShown == pictureShown)
            qFatal("button and pressed picture shown alike");
        return pictureShown;
    }
};

// Keyboard focus needs an active window, and focus loss is what commits a box. A failed QVERIFY
// would merely leave this helper and let the test go on, so a failure stops the run instead.
void Activate(Editor& ed) {
    ed.window().activateWindow();
    if (!QTest::qWaitForWindowActive(&ed.window()))
        qFatal("the window did not become active");
}

} // namespace

void PaletteTest::eachToolShowsPressedWithItsPointerAndSwitchesOff() {
    // Declared before the editor, so it is destroyed after it.
    TestFolder folder;
    Editor ed(folder);
    Panel panel{ed};
    Viewport* view = ed.window().viewport();
    for (ToolKind k : kAllTools)
        QVERIFY(!panel.pressedLook(k));
    // Remembers the tool of the round before, so that neighbouring tools in kAllTools can be shown
    // to have different pointers.
    ToolKind previous = ToolKind::None;
    for (ToolKind k : kAllTools) {
        const ToolInfo& info = InfoOf(k);
        QCOMPARE(info.footprint, IsPenTool(k)); // only the pens show the footprint outline
        ed.click(std::string(info.button).c_str());
        QCOMPARE(ed.window().activeTool(), k);
        // Goes through all tools again after each click: choosing one tool must also release the
        // one chosen in the round before.
        for (ToolKind other : kAllTools)
            QCOMPARE(panel.pressedLook(other), other == k);
        // A 32 x 32 picture with its hot spot in the middle, at (16, 16).
        QCOMPARE(view->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(view->cursor().hotSpot(), QPoint(16, 16));
        QCOMPARE(view->cursor().pixmap().size(), QSize(32, 32));
        QCOMPARE(CursorImage(view->cursor()), CursorImage(ToolCursor(k)));
        // The pointer must differ from that of the tool before. In the first round there is none,
        // so the Multiplier's pointer is taken for comparison. The Multiplier itself is let off by
        // the last condition.
        QVERIFY(CursorImage(ToolCursor(k)) !=
                    CursorImage(
                        ToolCursor(previous == ToolKind::None ? ToolKind::Multiplier : previous)) ||
                k == ToolKind::Multiplier);
        auto* picture = ed.find<QLabel>(std::string(info.pressedPicture).c_str());
        // The picture takes the button's exact place, so nothing in the panel shifts when the two
        // are swapped.
        QCOMPARE(picture->geometry(),
                 ed.find<QWidget>(std::string(info.button).c_str())->geometry());
        // The tooltip is passed with its length, so it need not be terminated. A picture without
        // one must give an empty text.
        QCOMPARE(picture->toolTip(), info.pressedHasTooltip ? QString::fromUtf8(info.tooltip.data(),
                                                                                info.tooltip.size())
                                                            : QString());
        previous = k;
    }
    // the pressed picture switches the tool off
    QTest::mouseClick(ed.find<QLabel>("Image_Multi_Anti"), Qt::LeftButton);
    QCOMPARE(ed.window().activeTool(), ToolKind::None);
    QVERIFY(!panel.pressedLook(ToolKind::Multiplier));
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    // chooseTool refreshes the boxes the tool uses; Select empties the paste texts
    panel.type("Text_Hgt", QStringLiteral("abc"), false);
    // The "abc" was never committed, so the "1" expected next has to come from the stored step and
    // not from the typed text.
    ed.click("Command_HgtMinus");
    QCOMPARE(ed.text("Text_Hgt"), QStringLiteral("1"));
    // Both boxes get a text first, otherwise finding them empty after Select would prove nothing.
    ed.find<QLineEdit>("Text_Paste")->setText(QStringLiteral("x"));
    ed.find<QLineEdit>("Text_Shift")->setText(QStringLiteral("y"));
    ed.click("Command_Select");
    QVERIFY(ed.text("Text_Paste").isEmpty());
    QVERIFY(ed.text("Text_Shift").isEmpty());
}

void PaletteTest::paintBoxesTakeValidTextsAndRevertTheRest() {
    TestFolder folder;
    Editor ed(folder);
    Activate(ed);
    Panel panel{ed};
    const MainWindow& w = ed.window();
    struct Row {
        const char* box;
        const char* typed;
        // The value as the editor keeps it. Heights and the height step are in hundredths, so
        // 12.35 is 1235; texture and rotation are plain numbers.
        int32_t stored;
        // The box's text after the commit, written with a point and passed through Local before it
        // is compared.
        const char* shown;
    };
    // The rows build on one another: a refused text expects the value left by the row above. So
    // 327.68, which would be 32768, leaves 32767 in place. Rounding comes before the range check:
    // -0.4 becomes texture 0 and is taken, while 3.5 becomes rotation 4 and is refused. 0.015
    // gives 1 because in single precision it lies just under 0.015. The first row of each box is a
    // valid text, so the second locale's pass does not depend on how the first one ended.
    const Row rows[] = {
        {"Text_color1_Hgt", "327.67", 32767, "327.67"},
        {"Text_color1_Hgt", "327.68", 32767, "327.67"}, // out of range
        {"Text_color1_Hgt", "-327.68", -32768, "-327.68"},
        {"Text_color1_Hgt", "0.125", 12, "0.12"},     // 12.5 halves to the even 12
        {"Text_color1_Hgt", "12.345", 1235, "12.35"}, // read in single precision first
        {"Text_color1_Hgt", "0.015", 1, "0.01"},
        {"Text_color1_Hgt", "1e1", 1000, "10"},
        {"Text_color1_Hgt", " *", 1000, "10"}, // not a mask, not a number
        {"Text_color1_Hgt", "", 1000, "10"},
        {"Text_color1_Hgt", "*", 1000, "*"}, // masked, the value kept
        {"Text_color1_Tex", "62", 62, "62"},
        {"Text_color1_Tex", "63", 62, "62"},
        {"Text_color1_Tex", "2.5", 2, "2"},
        {"Text_color1_Tex", "-0.4", 0, "0"},
        {"Text_color1_R", "3", 3, "3"},
        {"Text_color1_R", "3.5", 3, "3"}, // rounds to 4, refused
        {"Text_color1_R", "x", 3, "3"},
        {"Text_Hgt", "12.345", 1235, "12.35"},
        {"Text_Hgt", "-0.5", -50, "-0.5"},
        {"Text_Hgt", "*", -50, "-0.5"}, // no mask here
        {"Text_Hgt", "2e7", 2000000000, "20000000"},
        {"Text_Hgt", "3e7", 2000000000, "20000000"}, // beyond 32 bits
    };
    // The same with the decimal comma: the boxes read and write the user's separator.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        // The default locale holds for the whole process. The same editor goes on running, so its
        // boxes must pick up the new separator without a restart.
        QLocale::setDefault(locale);
        for (const Row& r : rows) {
            panel.type(r.box, Local(QString::fromLatin1(r.typed)));
            // All rows run inside one test function, so a failure message has to name the box and
            // the text typed.
            const QByteArray what = QByteArray(r.box) + " <- '" + r.typed + "'";
            QVERIFY2(ed.text(r.box) == Local(QString::fromLatin1(r.shown)), what.constData());
            const QByteArray name(r.box);
            // Any box that is not one of the three paint boxes falls through to the height step. A
            // row for a further box needs its own branch here.
            const int32_t stored = name == "Text_color1_Hgt"   ? w.paintCell().height
                                   : name == "Text_color1_Tex" ? w.paintCell().texture
                                   : name == "Text_color1_R"   ? w.paintCell().rotation
                                                               : w.heightStep();
            QVERIFY2(stored == r.stored, what.constData());
        }
    }
    // Back to the point, which the texts compared from here on are written with.
    QLocale::setDefault(QLocale::c());
    // a release over the canvas writes the stored values back, except into masked boxes
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    // setText moves no focus, so "junk" is not committed. The stored texture is still 0 from the
    // "-0.4" row, and that is what the release has to write back.
    ed.find<QLineEdit>("Text_color1_Tex")->setText(QStringLiteral("junk"));
    ed.press(QPoint(3, 3));
    ed.release(QPoint(3, 3));
    // The last height row left the mask in the box. Had the release written the stored 1000 back,
    // the box would read "10" and the mask would be lost.
    QCOMPARE(ed.text("Text_color1_Hgt"), QStringLiteral("*"));
    QCOMPARE(ed.text("Text_color1_Tex"), QStringLiteral("0"));
    QCOMPARE(w.paintBoxTexts().height, std::string("*"));
}

void PaletteTest::holeBoxCyclesThroughTheMask() {
    TestFolder folder;
    Editor ed(folder);
    auto* hole = ed.find<QLineEdit>("Text_color1_Hole");
    QVERIFY(hole->isReadOnly());
    // The order matters, since a click moves on from the text before it. Under "*" the flag stays
    // true: the mask hides the value but does not change it. The third click clears it.
    const std::pair<const char*, bool> steps[] = {{"Hole", true}, {"*", true}, {"No Hole", false}};
    for (const auto& [text, flag] : steps) {
        QTest::mouseClick(hole, Qt::LeftButton);
        QCOMPARE(hole->text(), QLatin1String(text));
        QCOMPARE(ed.window().paintCell().hole, flag);
    }
}

void PaletteTest::typingDropsTheToolsThatUseTheBox() {
    TestFolder folder;
    Editor ed(folder);
    Activate(ed);
    Panel panel{ed};
    const MainWindow& w = ed.window();
    ed.click("Command_Pencil");
    // The box is left after typing, so the text is also committed.
    panel.type("Text_color1_R", QStringLiteral("2"));
    QCOMPARE(w.activeTool(), ToolKind::None);
    QVERIFY(!panel.pressedLook(ToolKind::Pencil));
    QCOMPARE(w.viewport()->cursor().shape(), Qt::ArrowCursor);
    ed.click("Command_FillRec");
    panel.type("Text_color1_Hgt", QStringLiteral("5"));
    QCOMPARE(w.activeTool(), ToolKind::None);
    ed.click("Command_Smooth");
    panel.type("Text_Hgt", QStringLiteral("2"));
    QCOMPARE(w.activeTool(), ToolKind::SmoothPen); // the step box leaves the smoothing tools
    // The same box as for smoothing, but the lowering and raising tools work with the step and are
    // dropped when it is typed over.
    ed.click("Command_HgtMinus");
    panel.type("Text_Hgt", QStringLiteral("3"));
    QCOMPARE(w.activeTool(), ToolKind::None);
    ed.click("Command_HgtPlus");
    panel.type("Text_Hgt", QStringLiteral("4"));
    QCOMPARE(w.activeTool(), ToolKind::None);
    ed.click("Command_Multi");
    panel.type("Text_Multiplier", QStringLiteral("2"));
    QCOMPARE(w.activeTool(), ToolKind::None);
    ed.click("Command_Pencil");
    panel.type("Text_Hgt", QStringLiteral("5")); // the pencil does not use the step
    QCOMPARE(w.activeTool(), ToolKind::Pencil);
    QTest::mouseClick(ed.find<QWidget>("Text_color1_Hole"), Qt::LeftButton); // never drops
    QCOMPARE(w.activeTool(), ToolKind::Pencil);
    // The last text typed, "5", is 500 hundredths: the step was taken although the pencil stayed
    // active.
    QCOMPARE(w.heightStep(), 500);
}

void PaletteTest::brushPaletteHighlightsTheChosenBox() {
    TestFolder folder;
    Editor ed(folder);
    const QColor highlight = ed.window().palette().color(QPalette::Highlight);
    const QColor face = ed.window().palette().color(QPalette::Button);
    // A box shows its state in the Window colour of its own palette, which is compared with the
    // main window's Highlight and Button colours.
    auto lit = [&](const char* name) {
        return ed.find<QWidget>(name)->palette().color(QPalette::Window);
    };
    const char* boxes[] = {"Picture_r1", "Picture_r3",  "Picture_r5", "Picture_r7",
                           "Picture_r9", "Picture_r11", "Picture_c1", "Picture_c3",
                           "Picture_c5", "Picture_c7",  "Picture_c9", "Picture_c11"};
    for (const char* b : boxes)
        QCOMPARE(lit(b), QByteArray(b) == "Picture_r1" ? highlight : face);
    QCOMPARE(ed.window().brush(), (Brush{BrushShape::Disc, 1})); // the disc, while r1 is lit
    ed.click("Command_Pencil");
    QTest::mouseClick(ed.find<QWidget>("Image_c7"), Qt::LeftButton); // the picture in the box
    QCOMPARE(ed.window().brush(), (Brush{BrushShape::Disc, 7}));
    // The whole row of boxes is checked again, so the box lit before must have gone back to the
    // plain face.
    for (const char* b : boxes)
        QCOMPARE(lit(b), QByteArray(b) == "Picture_c7" ? highlight : face);
    QCOMPARE(ed.window().activeTool(), ToolKind::Pencil);
    // This time the click lands on the box itself and not on a picture inside it. Both ways have
    // to choose the brush.
    QTest::mouseClick(ed.find<QWidget>("Picture_r11"), Qt::LeftButton);
    QCOMPARE(ed.window().brush(), (Brush{BrushShape::Square, 11}));
    QCOMPARE(lit("Picture_r11"), highlight);
    QCOMPARE(lit("Picture_c7"), face);
}

void PaletteTest::pointerComesBackAfterARightButtonRelease() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 64, 64))});
    Viewport* view = ed.window().viewport();
    const QImage hand = CursorImage(GrabHandCursor());
    ed.click("Command_Smooth");
    ed.press(QPoint(10, 10), Qt::RightButton);
    QCOMPARE(CursorImage(view->cursor()), hand);
    ed.move(QPoint(20, 14), Qt::RightButton);
    QCOMPARE(CursorImage(view->cursor()), hand);
    ed.release(QPoint(20, 14), Qt::RightButton);
    QCOMPARE(CursorImage(view->cursor()), CursorImage(ToolCursor(ToolKind::SmoothPen)));
    // a left release leaves the pointer alone
    ed.press(QPoint(10, 10), Qt::RightButton);
    // The right button is still held here, so the hand has to stay until that button is released.
    ed.release(QPoint(10, 10), Qt::LeftButton);
    QCOMPARE(CursorImage(view->cursor()), hand);
    // Ends the drag left open above before the tool is switched off. With no tool, the next right
    // press and release must come back to the arrow.
    ed.release(QPoint(10, 10), Qt::RightButton);
    QTest::mouseClick(ed.find<QLabel>("Image_Smooth_Anti"), Qt::LeftButton);
    ed.press(QPoint(10, 10), Qt::RightButton);
    ed.release(QPoint(10, 10), Qt::RightButton);
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
}

void PaletteTest::penOutlineFollowsTheBrushAndHides() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 64, 48))});
    // The outline's colour, looked for at a single pixel below. ExpectedColour stands for the same
    // pixel without an outline.
    const QRgb olive = qRgb(128, 128, 0);
    const MainWindow& w = ed.window();
    // the box of a brush of 5 around (30, 20) runs from cell (32, 22) to (28, 18)
    const QPoint corner = ed.cellPixel(32, 22);
    ed.click("Command_Pencil");
    QTest::mouseClick(ed.find<QWidget>("Picture_r5"), Qt::LeftButton);
    ed.move(ed.cellPixel(30, 20));
    QCOMPARE(ed.canvasPixel(corner), olive);
    // the disc's ellipse misses the box's corner
    QTest::mouseClick(ed.find<QWidget>("Picture_c5"), Qt::LeftButton);
    // A move within the cell handled last is ignored, so the pointer steps to the neighbour and
    // back to have the outline drawn with the new brush. The same pair of moves recurs below for
    // that reason.
    ed.move(ed.cellPixel(31, 20));
    ed.move(ed.cellPixel(30, 20));
    QCOMPARE(ed.canvasPixel(corner), ExpectedColour(w, 32, 22));
    // the pointer over the viewport's background hides it
    QTest::mouseClick(ed.find<QWidget>("Picture_r5"), Qt::LeftButton);
    ed.move(ed.cellPixel(31, 20));
    ed.move(ed.cellPixel(30, 20));
    QCOMPARE(ed.canvasPixel(corner), olive);
    QWidget* background = ed.window().viewport()->client();
    ed.moveOn(background, QPoint(2, 2));
    QCOMPARE(ed.canvasPixel(corner), ExpectedColour(w, 32, 22));
    // another pen keeps it, a tool without a footprint hides it, a right press hides it
    ed.move(ed.cellPixel(31, 20));
    ed.move(ed.cellPixel(30, 20));
    // No pointer move follows, so the outline must survive the change of tool by itself.
    ed.click("Command_HgtMinus");
    QCOMPARE(ed.canvasPixel(corner), olive);
    ed.click("Command_FillRec");
    QCOMPARE(ed.canvasPixel(corner), ExpectedColour(w, 32, 22));
    ed.click("Command_Smooth");
    ed.move(ed.cellPixel(31, 20));
    ed.move(ed.cellPixel(30, 20));
    QCOMPARE(ed.canvasPixel(corner), olive);
    ed.press(ed.cellPixel(30, 20), Qt::RightButton);
    QCOMPARE(ed.canvasPixel(corner), ExpectedColour(w, 32, 22));
    // no outline while the right button drags
    ed.move(ed.cellPixel(29, 20), Qt::RightButton);
    ed.release(ed.cellPixel(29, 20), Qt::RightButton);

    // over the paste layer the outline is PenRec3, on the layer, and PenRec goes
    ed.click("Command_Select");
    // Drags a selection from cell (10, 10) to (1, 1), ten cells each way. The layer tested below
    // begins at cell (1, 1), which makes cell (5, 5) its element (4, 4).
    ed.move(ed.cellPixel(10, 10));
    ed.press(ed.cellPixel(10, 10));
    ed.move(ed.cellPixel(1, 1), Qt::LeftButton);
    ed.release(ed.cellPixel(1, 1));
    ed.click("Command2");
    ed.click("Command_Pencil");
    ed.move(ed.cellPixel(30, 20));
    // The outline has to be on the canvas first, so that finding it gone after the move onto the
    // layer means something.
    QCOMPARE(ed.canvasPixel(corner), olive);
    QWidget* layer = ed.find<QWidget>("Picture3");
    ed.moveOn(layer, ed.cellPixel(5, 5) - layer->pos()); // element (4, 4)
    QCOMPARE(ed.canvasPixel(corner), ExpectedColour(w, 32, 22));
    // Cell (7, 7) is the outline's corner again, 5 + 2 each way. Subtracting the layer's position
    // turns the canvas pixel into one of the layer's own.
    QCOMPARE(ed.widgetPixel(layer, ed.cellPixel(7, 7) - layer->pos()), olive);
}

// Supplies main() and runs the private slots. As the class is declared in a source file, the moc
// output has to be included here, after it.
QTEST_MAIN(PaletteTest)
#include "test_palette.moc"
