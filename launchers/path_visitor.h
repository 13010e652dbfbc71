// How a reader of a launcher's file hands on each path that it finds, with the game's name that
// the launcher keeps beside it, where the file has one.
#pragma once

class PathVisitor {
  public:
    // name: null where the file names no game beside the path.
    virtual void Visit(const char *path, const char *name) = 0;

  protected:
    ~PathVisitor() = default;
};

// A visitor that calls a function (a lambda, say) with each path and name.
template <typename Function> class VisitWith final : public PathVisitor {
  public:
    explicit VisitWith(Function function) : function_(function) {}
    void Visit(const char *path, const char *name) override { function_(path, name); }

  private:
    Function function_;
};
