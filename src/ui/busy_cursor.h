#pragma once

#include <QApplication>
#include <QCursor>

namespace elev::ui {

// Shows the application-wide busy cursor for the lifetime of the object, so that every path
// out of a long operation restores the default cursor.
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace elev::ui
