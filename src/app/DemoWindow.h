#pragma once

#include <QMainWindow>

class Tdm;

// A plain window on the documents of the open database, shown until the main
// window with its screens takes its place.
class DemoWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DemoWindow(Tdm &dm, QWidget *parent = nullptr);
};
