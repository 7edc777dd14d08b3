#pragma once
// Fills the four-piece title of the menu one piece after another: piece 2 from 0.1 s to 0.6 s after
// the chain starts, piece 1 from 0.6 s to 1.1 s, piece 3 from 1.22 s to 1.72 s. Piece 4 is left as
// the scene shows it.

#include "platform/core/Component.h"

namespace rw {
class Image;
}

class TitleAnimationHandler : public rw::Component {
public:
    /// The registered title animator: set on enable when empty, cleared on disable.
    static TitleAnimationHandler* staticscript;

    rw::GameObject* mg_titlePiece1 = nullptr;  ///< title piece 1 (a filled image)
    rw::GameObject* mg_titlePiece2 = nullptr;  ///< title piece 2 (a filled image)
    rw::GameObject* mg_titlePiece3 = nullptr;  ///< title piece 3 (a filled image)
    rw::GameObject* mg_titlePiece4 = nullptr;  ///< title piece 4 (never animated)
    rw::Image* mImg_titlePiece2 = nullptr;     ///< taken from piece 2 at start
    rw::Image* mImg_titlePiece3 = nullptr;     ///< taken from piece 3 at start
    rw::Image* mImg_titlePiece1 = nullptr;     ///< taken from piece 1 at start

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    /// The start of the chain: piece 2, then 1, then 3.
    void TitlePiece2Call();
    void TitlePiece1Call();
    void TitlePiece3Call();
    void TitlePiece4Call() {}
    void TitlePiece1Fill(float _value);
    void TitlePiece2Fill(float _value);
    void TitlePiece3Fill(float _value);

private:
    void fetchImages();
};
