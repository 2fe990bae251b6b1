"""tools/check-context-writes.sh against a tree of one widget line at a time: the
writes it must report and the reads it must let pass."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(sys.argv[1])

# (what, file under widgets/, line, reported)
CASES = [
    ("an assignment", "basic/w.cpp", "ctx->active_id = id;", True),
    ("a compound assignment down a path", "canvas/w.cpp", "ctx->input.pointer.x += 1.0f;", True),
    ("a shift assignment", "basic/w.cpp", "ctx->flags <<= 2;", True),
    ("an assignment through an index", "data/w.cpp", "ctx->layout.items[i].w = 3.0f;", True),
    ("an assignment through a nested pointer", "data/w.cpp", "ctx->layout.last->next = 0;", True),
    ("a step after", "basic/w.cpp", "ctx->frame++;", True),
    ("a step before", "basic/w.cpp", "--ctx->widgets.depth;", True),
    ("a writable pointer", "canvas/w.cpp", "kiv_vec2* p = &ctx->input.pointer;", True),
    ("a writable pointer passed on", "canvas/w.cpp", "move(&ctx->input.pointer, 2);", True),
    ("a writable pointer returned", "shell/w.cpp", "return &ctx->widgets.bars;", True),
    ("a writable reference", "pickers/w.cpp", "kiv_vec2& p = ctx->input.pointer;", True),
    ("a write in a header", "basic/internal.h", "inline void f(kiv_ctx* ctx) { ctx->cursor = 1; }", True),
    ("a comparison", "basic/w.cpp", "if (ctx->active_id == id) return;", False),
    ("an inequality", "basic/w.cpp", "if (ctx->active_id != id) return;", False),
    ("orderings", "basic/w.cpp", "bool b = ctx->time <= t || ctx->time >= u;", False),
    ("a read", "basic/w.cpp", "const double t = ctx->time;", False),
    ("a const pointer", "canvas/w.cpp", "const kiv_vec2* p = &ctx->input.pointer;", False),
    ("a const reference", "data/w.cpp", "const kiv_metrics& m = ctx->theme.live.metrics;", False),
    ("a logical and", "basic/w.cpp", "bool b = open && ctx->active_id;", False),
    ("a bitwise and", "basic/w.cpp", "int32_t v = mask & ctx->flags;", False),
    ("a comment", "basic/w.cpp", "// ctx->active_id = 0;", False),
    ("a block comment", "basic/w.cpp", "/* ctx->active_id = 0; */ int32_t n = 0;", False),
    ("a string", "basic/w.cpp", 'const char* s = "ctx->active_id = 0";', False),
    ("the kit itself", "kit.cpp", "ctx->active_id = id;", False),
    ("a kit source beside it", "kit_format.cpp", "ctx->frame++;", False),
]


def main():
    failures = []
    for what, name, line, reported in CASES:
        with tempfile.TemporaryDirectory() as tree:
            path = pathlib.Path(tree) / "widgets" / name
            path.parent.mkdir(parents=True)
            path.write_text("#include \"widgets/kit.h\"\n" + line + "\n", encoding="utf-8")
            run = subprocess.run(["bash", str(CHECK), tree], capture_output=True, text=True)
            said = run.returncode != 0
            if said != reported or (reported and f"widgets/{name}:2:" not in run.stdout):
                failures.append(f"{what}: `{line}` in widgets/{name}: exit {run.returncode}\n{run.stdout}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
