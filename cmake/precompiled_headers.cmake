# The Qt headers nearly every window includes, parsed once per build instead of once per source (they took
# a third of the compile time of a window's source): sestavan_<UI_BASE>_ui builds the header and the other
# widget libraries, built with the same flags, reuse it. The tests precompile nothing: their own code, not
# GoogleTest's header, is what takes their time, and the order in which their fixtures meet the Qt headers
# (which define "slots" and "signals" as macros) stays their own. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# turns it off, to check that every source still includes what it uses.
set(SESTAVAN_PCH_WIDGETS
  <QAction> <QApplication> <QComboBox> <QDialog> <QHeaderView> <QLabel> <QLineEdit> <QMdiSubWindow>
  <QPainter> <QPushButton> <QTabWidget> <QTableView> <QTableWidget> <QTimer> <QVBoxLayout>
  <string> <vector>)
# ccache does not cache a source built with a precompiled header unless told to be sloppy about it; where
# ccache runs, it already spares the parsing, so the headers are not precompiled there.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
