/*
 * Chooses how a save will go by looking at the target without writing, taking the first case that
 * fits; Replace is what remains when none does.
 */
#include "datafile/disk/SaveStrategy.h"

#include "datafile/disk/PathLook.h"

namespace datafile {

StrategyChoice chooseStrategy(const QString &target, const FileBytes &bytes, const FileStamp &asRead)
{
    StrategyChoice choice;
    if (lookAt(target).kind != PathKind::File) {
        choice.strategy = SaveStrategy::Create;
        return choice;
    }
    // Sizes are compared first, so the bytes are hashed only when the lengths agree. This comes
    // before the write check, so unchanged bytes do not cause a refusal on a read-only file.
    if (asRead.exists && asRead.size == bytes.size() && !asRead.digest.isEmpty() && asRead.digest == FileStamp::digestOf(bytes)) {
        choice.strategy = SaveStrategy::LeaveAlone;
        return choice;
    }
    const WriteRefusal refusal = whyNobodyMayWrite(target);
    choice.why = refusal.why;
    choice.cause = refusal.cause;
    if (!choice.why.isEmpty())
        choice.strategy = SaveStrategy::Refuse;
    else if (keepsItselfOnlyInPlace(target))
        choice.strategy = SaveStrategy::InPlace;
    return choice;
}

} // namespace datafile
