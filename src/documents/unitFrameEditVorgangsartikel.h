#pragma once

#include "widgets/ScreenFrame.h"

class TframeArtikel;
class TframeVorgang;
class Tdm;

// The line-item screen of the current document.
class TframeEditVorgangsartikel : public ScreenFrame
{
    Q_OBJECT
public:
    TframeEditVorgangsartikel(Tdm &dm, QWidget *parent = nullptr);

    // Browse state (false) or editing one row (true).
    void EnablePositionControls(bool enabled);

    // The documents screen it returns to and the articles screen that chooses an article.
    void setPeerScreens(TframeVorgang *documents, TframeArtikel *articles)
    {
        m_documents = documents;
        m_articles = articles;
    }

    void UpdateVorgangsartikelHeader();
    void NewPosition();
    void EditPosition();
    void SavePosition();
    void DeletePosition();
    void BackToVorgangsliste();
    // Puts the focus into the quantity with its text selected, after an article was taken over.
    void focusQuantity();

private:
    Tdm &m_dm;
    TframeVorgang *m_documents = nullptr;
    TframeArtikel *m_articles = nullptr;
};
