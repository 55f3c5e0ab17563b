#include "ui/save_dialog.h"

#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/path_completion.h"
#include "ui/settings_store.h"

#include <QDir>
#include <QFile>
#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <new>

namespace elev::ui {

SaveDialog::SaveDialog(MessageBoxes& boxes, SettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      boxes_(boxes), settings_(settings) {
    setObjectName(QStringLiteral("Form_Save"));
    setWindowTitle(QStringLiteral(" Save"));
    setModal(false);
    UseCompactFont(this);
    setFixedSize(409, 113);

    saveElevdump_ = new QPushButton(QStringLiteral("Save Elevdump"), this);
    saveElevdump_->setObjectName(QStringLiteral("Command_Save"));
    saveElevdump_->setGeometry(8, 8, 161, 24);
    saveElevdump_->setEnabled(false);
    saveElevdump_->setAutoDefault(false);

    saveFragment_ = new QPushButton(QStringLiteral("Save copied as fragment"), this);
    saveFragment_->setObjectName(QStringLiteral("Command_Savefrag"));
    saveFragment_->setGeometry(8, 36, 161, 24);
    saveFragment_->setEnabled(false);
    saveFragment_->setAutoDefault(false);

    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("Text_Save"));
    path_->setGeometry(8, 66, 393, 19);
    CompleteFilePaths(path_);

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Command1"));
    cancel_->setGeometry(328, 88, 73, 22);
    cancel_->setAutoDefault(false);

    connect(saveElevdump_, &QPushButton::clicked, this, &SaveDialog::saveElevdumpClicked);
    connect(saveFragment_, &QPushButton::clicked, this, &SaveDialog::saveFragmentClicked);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
}

void SaveDialog::restoreSavePath() {
    const QString folder = settings_.value(SettingsStore::kSavePath);
    path_->setText(folder.isEmpty() ? QDir::homePath() + QStringLiteral("/x_elevdump.txt")
                                    : folder + QStringLiteral("x_elevdump.txt"));
}

// Builds a text to save. A text that does not fit in the free memory is reported as a failed
// save, with the number of that failure, and the map stays as it is.
bool SaveDialog::buildText(const std::function<std::string()>& build, std::string& outputText) {
    try {
        BusyCursor busy;
        outputText = build();
        return true;
    } catch (const std::bad_alloc&) {
        outputText = std::string();
        SaveOutcome outcome;
        outcome.errorNumber = ENOMEM;
        boxes_.critical(this, kEditorTitle, QString::fromStdString(SaveFailureMessage(outcome)));
        return false;
    }
}

void SaveDialog::saveElevdumpClicked() {
    const TextPieces pieces = elevdumpPieces ? elevdumpPieces() : TextPieces();
    if (pieces) {
        const QString path = path_->text();
        if (mayWriteOver && !mayWriteOver(path, true))
            return;
        if (save(pieces) && elevdumpSaved)
            elevdumpSaved(path);
    } else
        boxes_.critical(this, kEditorTitle, QString::fromUtf8(kCannotWriteElevdumpMessage));
    hide();
}

void SaveDialog::saveFragmentClicked() {
    if (mayWriteOver && !mayWriteOver(path_->text(), false))
        return;
    std::string outputText;
    if (fragmentText && buildText(fragmentText, outputText))
        save(outputText);
    hide();
}

void SaveDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // a window system's hide (the editor minimised) is no closing
    if (!event->spontaneous() && hidden)
        hidden();
}

bool SaveDialog::save(const std::string& outputText) {
    return save([&outputText](const TextPieceWriter& write) { return write(outputText); });
}

// A text too big for the free memory, or pieces that stop, fail like a refused write: the
// old file stays as it was.
bool SaveDialog::save(const TextPieces& pieces) {
    BusyCursor busy;
    const std::string path = QFile::encodeName(path_->text()).toStdString();
    // A fifo nobody reads is refused rather than left to hang the window.
    SaveOutcome outcome = SaveTextFileFrom(path, pieces, FifoReader::MustBeThere);
    if (outcome.ok &&
        !settings_.setValue(SettingsStore::kSavePath, QFile::decodeName(outcome.folder.c_str()))) {
        // the file is written, but the folder could not be remembered
        outcome.ok = false;
        outcome.wrongPath = false;
        outcome.errorNumber = EACCES;
    }
    if (!outcome.ok) {
        boxes_.critical(this, kEditorTitle, QString::fromStdString(SaveFailureMessage(outcome)));
        return false;
    }
    return true;
}

} // namespace elev::ui
