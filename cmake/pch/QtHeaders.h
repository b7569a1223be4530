// The Qt headers that the shell's sources include most, compiled once.
#pragma once
#include "StdHeaders.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
