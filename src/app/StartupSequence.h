#pragma once

#include <memory>

class TfrmMain;
class TfrmSplash;
class Tdm;

// The program's start: the splash window counting every step, the data store,
// the main window with its screens, the database opened, and the main window
// shown. main() and the tests run the same sequence.
class StartupSequence
{
public:
    struct Options
    {
        bool demo = false;     // fill a new, empty database with the demo set
        bool maximized = true; // the window opens maximized
    };

    StartupSequence();
    ~StartupSequence();

    // Runs the start-up up to the shown main window. False when the program
    // must end at once with exit code 1 (the version stamp failed).
    bool run(const Options &options);

    TfrmSplash &splash() const { return *m_splash; }
    Tdm &dm() const { return *m_dm; }
    TfrmMain &mainWindow() const { return *m_main; }

private:
    std::unique_ptr<TfrmSplash> m_splash;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<TfrmMain> m_main;
};
