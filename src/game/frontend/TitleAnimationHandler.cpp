/*
 * Fills the title pieces one after another with tweens that call back by method name.
 * TitlePiece2Call opens the chain, and each finished fill calls the next link, in the order 2, 1,
 * 3 and then TitlePiece4Call. While a tween runs, its update calls pass the current value to the
 * matching image.
 */
#include "game/frontend/TitleAnimationHandler.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

TitleAnimationHandler* TitleAnimationHandler::staticscript = nullptr;

namespace {
// One link of the chain: fills the piece from 0 to 1 and then calls the next link on `owner`.
void fillLink(rw::GameObject* piece, rw::GameObject& owner, float delay, const char* step, const char* next) {
    // The tween belongs to the piece, but both callbacks are aimed at `owner`, the object that
    // carries this handler and its registered methods.
    rw::Tween::valueTo(piece, 0.0f, 1.0f,
                       {.time = 0.5f,
                        .delay = delay,
                        .onUpdate = step,
                        .onUpdateTarget = &owner,
                        .onComplete = next,
                        .onCompleteTarget = &owner});
}
// An unset piece gives null, which the fill steps check for before they touch the image.
rw::Image* imageOf(rw::GameObject* o) {
    return o ? o->getComponent<rw::Image>() : nullptr;
}
}  // namespace

void TitleAnimationHandler::onEnable() {
    // Callers such as MenuManager find the title through this pointer, so it is set on enable,
    // ahead of the start phase.
    if (!staticscript) staticscript = this;
}

void TitleAnimationHandler::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void TitleAnimationHandler::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void TitleAnimationHandler::onStart() {
    fetchImages();
}

void TitleAnimationHandler::fetchImages() {
    mImg_titlePiece2 = imageOf(mg_titlePiece2);
    mImg_titlePiece3 = imageOf(mg_titlePiece3);
    mImg_titlePiece1 = imageOf(mg_titlePiece1);
}

void TitleAnimationHandler::TitlePiece2Call() {
    // The chain may be started in the same frame as the start phase that fetches the pictures.
    if (!mImg_titlePiece2) fetchImages();
    // Counted from this call, piece 2 fills from 0.1 to 0.6 s, piece 1 from 0.6 to 1.1 s and piece
    // 3 from about 1.22 to 1.72 s, since each link waits for the one before to complete.
    fillLink(mg_titlePiece2, gameObject(), 0.1f, "TitlePiece2Fill", "TitlePiece1Call");
}

void TitleAnimationHandler::TitlePiece1Call() {
    fillLink(mg_titlePiece1, gameObject(), 0.0f, "TitlePiece1Fill", "TitlePiece3Call");
}

void TitleAnimationHandler::TitlePiece3Call() {
    fillLink(mg_titlePiece3, gameObject(), 0.12f, "TitlePiece3Fill", "TitlePiece4Call");
}

void TitleAnimationHandler::TitlePiece1Fill(float _value) {
    // A piece without a picture is skipped here, but its tween still runs and completes, so the
    // chain is not tied to the picture.
    if (mImg_titlePiece1) mImg_titlePiece1->setFillAmount(_value);
}

void TitleAnimationHandler::TitlePiece2Fill(float _value) {
    if (mImg_titlePiece2) mImg_titlePiece2->setFillAmount(_value);
}

void TitleAnimationHandler::TitlePiece3Fill(float _value) {
    if (mImg_titlePiece3) mImg_titlePiece3->setFillAmount(_value);
}

RW_COMPONENT(TitleAnimationHandler) {
    // The op names below must match the strings handed to fillLink; renaming only one side would
    // break the chain at that link.
    r.field("mg_titlePiece1", &TitleAnimationHandler::mg_titlePiece1)
        .field("mg_titlePiece2", &TitleAnimationHandler::mg_titlePiece2)
        .field("mg_titlePiece3", &TitleAnimationHandler::mg_titlePiece3)
        .field("mg_titlePiece4", &TitleAnimationHandler::mg_titlePiece4)
        .op("TitlePiece2Call", &TitleAnimationHandler::TitlePiece2Call)
        .op("TitlePiece1Call", &TitleAnimationHandler::TitlePiece1Call)
        .op("TitlePiece3Call", &TitleAnimationHandler::TitlePiece3Call)
        .op("TitlePiece4Call", &TitleAnimationHandler::TitlePiece4Call)
        .op("TitlePiece1Fill", &TitleAnimationHandler::TitlePiece1Fill)
        .op("TitlePiece2Fill", &TitleAnimationHandler::TitlePiece2Fill)
        .op("TitlePiece3Fill", &TitleAnimationHandler::TitlePiece3Fill);
}
