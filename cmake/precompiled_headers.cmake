# Headers parsed once per build instead of once per source: the Qt headers nearly every window includes
# (they took a third of the compile time of a window's source), and GoogleTest for the tests. One target of
# each kind builds the header (sestavan_<UI_BASE>_ui for the windows, the first test program of each kind
# for the tests) and the others of that kind, built with the same flags, reuse it. The widget tests do not
# take the Qt headers first: test fixtures shared with the core tests use names such as "slots", which Qt
# defines as macros. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off, to check that every source still
# includes what it uses.
set(SESTAVAN_PCH_WIDGETS
  <QAction> <QApplication> <QComboBox> <QDialog> <QHeaderView> <QLabel> <QLineEdit> <QMdiSubWindow>
  <QPainter> <QPushButton> <QTabWidget> <QTableView> <QTableWidget> <QTimer> <QVBoxLayout>
  <string> <vector>)
set(SESTAVAN_PCH_TESTS <gtest/gtest.h> <filesystem> <string> <vector>)
# ccache does not cache a source built with a precompiled header unless told to be sloppy about it; where
# ccache runs, it already spares the parsing, so the headers are not precompiled there.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
