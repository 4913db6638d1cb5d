#pragma once
// The settings as a console started anew finds them: the registry files the
// last run left, read afresh (from a copy in a new folder, which nothing of
// this process has read yet). QUELLBORNE_REGISTRY points at the copy from
// then on; the copy goes with this object.
#include <QString>
#include <QTemporaryDir>

namespace qbtest {

class NextRun {
public:
    NextRun();
    bool ok() const { return ok_; }

private:
    QTemporaryDir folder_;
    bool ok_ = false;
};

} // namespace qbtest
