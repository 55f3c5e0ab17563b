/*
 * Gathers the files and settings of a heightmap import and hands the resulting map to the imported
 * callback. startImport() turns the controls into a request, locks them and starts a job that
 * works on its own copy of that request and stores the result in outcome_. finished() then unlocks
 * the controls and either passes the map on or explains why there is none. Optional settings left
 * blank or at their first choice stay unset in the request, which leaves them to ImportHeightmap.
 */
#include "ui/heightmap_import_window.h"

#include "ui/heightmap_job.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

namespace elev::ui {

namespace {

// Tells two kinds of nothing apart: empty text gives no value and leaves bad alone, while text
// that is no whole number or does not fit 32 bits sets it. The flag is never cleared here, so one
// can gather several calls. For instance " -64 " gives -64, while 12.5 sets bad, and so does
// 3000000000, being above 2147483647.
std::optional<int64_t> WholeNumber(const QString& text, bool& bad) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) {
        bad = true;
        return std::nullopt;
    }
    return int64_t(v);
}

} // namespace

HeightmapImportWindow::HeightmapImportWindow(QWidget* parent)
    : HeightmapJobWindow(parent, QStringLiteral("heightmapImportWindow"), tr("Import heightmap")) {
    auto* form = new QFormLayout;
    // Makes one labelled path row and stores the new box in the member passed by reference.
    const auto pathRow = [&](QLineEdit*& box, const QString& label, const QString& accessible,
                             const char* objectName) {
        box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(objectName));
        box->setAccessibleName(accessible);
        auto* browse = new QPushButton(tr("Browse..."), this);
        browse->setAccessibleName(tr("Browse for the %1").arg(accessible.toLower()));
        browse_.push_back(browse);
        // The click handler outlives this call, so it takes the pointer itself by value.
        QLineEdit* target = box;
        connect(browse, &QPushButton::clicked, this, [this, target] {
            const QString chosen = QFileDialog::getOpenFileName(this, windowTitle(),
                                                                target->text());
            // A cancelled file dialog returns an empty name, which must not wipe the box.
            if (!chosen.isEmpty())
                target->setText(chosen);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(browse);
        auto* name = new QLabel(label, this); // the box's buddy, as the form gives the others
        name->setBuddy(box);
        form->addRow(name, row);
    };
    // The order of layers_ set here, textures, rotations, holes, is the one request() counts on.
    pathRow(heights_, tr("Heights:"), tr("Heights file"), "importHeights");
    pathRow(layers_[0], tr("Textures:"), tr("Texture picture"), "importTextures");
    pathRow(layers_[1], tr("Rotations:"), tr("Rotation picture"), "importRotations");
    pathRow(layers_[2], tr("Holes:"), tr("Hole picture"), "importHoles");
    const auto line = [&](QLineEdit*& box, const QString& label, const QString& accessible,
                          const QString& hint) {
        box = new QLineEdit(this);
        box->setAccessibleName(accessible);
        box->setPlaceholderText(hint);
        form->addRow(label, box);
    };
    line(size_, tr("Size:"), tr("Size"), tr("WxH: a raw file's size, or the part to keep"));
    line(west_, tr("West X:"), tr("West X"), tr("from the file, else centred"));
    line(north_, tr("North Y:"), tr("North Y"), tr("from the file, else centred"));
    line(range_, tr("Range:"), tr("Range"), tr("offset or MIN:MAX; empty: from the sidecar"));
    byteOrder_ = new QComboBox(this);
    byteOrder_->setAccessibleName(tr("Byte order"));
    // The row numbers matter to request(): 0 leaves the byte order unset, 1 is little-endian and 2
    // big-endian.
    byteOrder_->addItems({tr("From the sidecar, else little-endian"), tr("Little-endian"),
                          tr("Big-endian")});
    form->addRow(tr("Byte order:"), byteOrder_);
    rawFormat_ = new QComboBox(this);
    rawFormat_->setAccessibleName(tr("Raw samples"));
    rawFormat_->addItems({tr("From the name (.r32: float32, else 16-bit)"), tr("16-bit"),
                          tr("Float32")});
    form->addRow(tr("Raw samples:"), rawFormat_);
    flipX_ = new QCheckBox(tr("Mirrored in X (east edge first)"), this);
    flipY_ = new QCheckBox(tr("Mirrored in Y (south edge first)"), this);
    clamp_ = new QCheckBox(tr("Clamp heights beyond the stored range"), this);
    form->addRow(QString(), flipX_);
    form->addRow(QString(), flipY_);
    form->addRow(QString(), clamp_);
    addForm(form, tr("Import"), [this] { startImport(); });
    keepChoicesOf(kChoicesKey, {heights_, layers_[0], layers_[1], layers_[2], size_, west_,
                                north_, range_, byteOrder_, rawFormat_, flipX_, flipY_, clamp_});
}

HeightmapImportWindow::~HeightmapImportWindow() = default;

void HeightmapImportWindow::showForImport() {
    statusLabel()->clear();
    show();
    raise();
    activateWindow();
}

// Checks the heights path, size, position and range in that order and stops at the first one it
// cannot accept, with problem set and no request returned.
std::optional<HeightmapImportRequest> HeightmapImportWindow::request(std::string& problem) const {
    HeightmapImportRequest r;
    r.heights = TypedPath(heights_);
    if (r.heights.empty()) {
        problem = "Give the heights file.";
        return std::nullopt;
    }
    // Pointers to the request's fields in the order of layers_, so that one loop fills them; an
    // empty box leaves its field unset.
    std::optional<std::string>* layerSlots[3] = {&r.textures, &r.rotations, &r.holes};
    for (int i = 0; i < 3; ++i)
        if (const std::string p = TypedPath(layers_[i]); !p.empty())
            *layerSlots[i] = p;
    if (const QString s = size_->text().trimmed(); !s.isEmpty()) {
        r.size = ParsePictureSize(s.toStdString());
        if (!r.size) {
            problem = "The size must be WxH, two whole numbers of at least 1.";
            return std::nullopt;
        }
    }
    // Both numbers are read before the flag is tested, so one message covers either.
    bool bad = false;
    r.west = WholeNumber(west_->text(), bad);
    r.north = WholeNumber(north_->text(), bad);
    if (bad) {
        problem = "West X and North Y must be whole numbers of the cell coordinates.";
        return std::nullopt;
    }
    if (const QString t = range_->text().trimmed(); !t.isEmpty()) {
        r.range = ParseHeightRange(t.toStdString());
        if (!r.range) {
            problem = "The range must be offset or MIN:MAX with MIN < MAX.";
            return std::nullopt;
        }
    }
    if (byteOrder_->currentIndex() > 0)
        r.byteOrder = byteOrder_->currentIndex() == 2 ? ByteOrder::Big : ByteOrder::Little;
    if (rawFormat_->currentIndex() > 0)
        r.rawFormat = rawFormat_->currentIndex() == 2 ? HeightmapFormat::Raw32
                                                      : HeightmapFormat::Raw16;
    // With only X ticked the layout becomes {true, false}; with neither ticked it is not assigned
    // at all.
    if (flipX_->isChecked() || flipY_->isChecked())
        r.layout = PictureLayout{flipX_->isChecked(), flipY_->isChecked()};
    r.clampOutside = clamp_->isChecked();
    return r;
}

void HeightmapImportWindow::enableInput(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{heights_, layers_[0], layers_[1], layers_[2],
                                                      size_, west_, north_, range_, byteOrder_,
                                                      rawFormat_, flipX_, flipY_, clamp_, importButton()})
        w->setEnabled(on);
    for (QPushButton* b : browse_)
        b->setEnabled(on);
}

// True means that the job was started, not that the import succeeded; finished() reports that
// later.
bool HeightmapImportWindow::startImport() {
    if (running())
        return false;
    std::string problem;
    const auto r = request(problem);
    if (!r) {
        statusLabel()->setText(QString::fromStdString(problem));
        return false;
    }
    // Kept because finished() passes it to imported along with the map.
    fileName_ = r->heights;
    enableInput(false);
    const HeightmapImportRequest req = *r;
    startJob(
        tr("Importing..."),
        [this, req](const HeightmapProgress& progress) {
            outcome_ = ImportHeightmap(req, progress);
        },
        [this] { finished(); });
    return true;
}

void HeightmapImportWindow::finished() {
    enableInput(true);
    if (outcome_.map) {
        QString told = tr("Imported %1 x %2 cells.")
                           .arg(outcome_.map->width())
                           .arg(outcome_.map->height());
        if (outcome_.outside > 0)
            told += tr(" %1 heights beyond the stored range were clamped.").arg(outcome_.outside);
        // The map is moved out and outcome_ reset, so that this window does not hold on to the
        // import's result while imported runs. The text above has to be made first, as it reads
        // its counts from outcome_.
        CellGrid map = std::move(*outcome_.map);
        outcome_ = {};
        hide();
        // The window may be asked whether to give up unsaved changes first, and told no, or
        // to show the map once they are saved.
        switch (imported ? imported(std::move(map), fileName_) : Taken::Now) {
        case Taken::Now:
            statusLabel()->setText(told);
            break;
        case Taken::AfterSave:
            statusLabel()->setText(told + tr(" The map is shown once the changes are saved."));
            break;
        case Taken::No:
            statusLabel()->setText(tr("Not imported: the map and its changes were kept."));
            break;
        }
        return;
    }
    if (outcome_.cancelled) {
        statusLabel()->setText(tr("Import cancelled; the map was not changed."));
        return;
    }
    QString why = QString::fromStdString(outcome_.error);
    // No map but a count above zero means that heights lay beyond the stored range, so the hint
    // names the box that accepts them.
    if (outcome_.outside > 0)
        why += tr(" (tick \"Clamp\" to clamp them)");
    // Both arguments go in with one call, so a percent sign and digit in the file name are not
    // taken for a place to fill.
    statusLabel()->setText(tr("%1: %2").arg(QFile::decodeName(outcome_.culprit.c_str()), why));
}

} // namespace elev::ui
