"""The layer check finds what it must on a small tree of its own."""
import os
import shutil
import tempfile
import unittest

from check_layers import violations


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(shutil.rmtree, root, True)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return root

    def test_each_kind_of_violation_is_reported_and_allowed_includes_pass(self):
        cases = {
            # file: (text, violations expected)
            "halyx/bridge/a.cpp": ('#include "halyx/services/x.hpp"\n#include "halyx/core/y.hpp"\n', 1),
            "halyx/core/b.hpp": ('#include "halyx/config/z.hpp"\n', 1),
            "halyx/plugins/c.cpp": ('#include "halyx/platform/gtk/gtk_runtime.hpp"\n', 1),
            "halyx/services/d.cpp": ("#include <gtk/gtk.h>\n#include <webkit2/webkit2.h>\n", 2),
            "halyx/platform/gtk/e.cpp": ('#include <gtk/gtk.h>\n#include "halyx/platform/gtk/f.hpp"\n'
                                         '#include "halyx/config/w.hpp"\n', 0),
            "halyx/platform/backend.hpp": ('#include "halyx/core/result.hpp"\n', 0),
            "halyx/app/g.cpp": ('#include "halyx/desktop/l.hpp"\n#include "halyx/bridge/r.hpp"\n', 0),
            "quorvane/main.cpp": ('#include "halyx/app/builder.hpp"\n#include "halyx/platform/gtk/x.hpp"\n', 1),
        }
        root = self.tree({path: text for path, (text, _) in cases.items()})
        found = violations(root)
        for path, (_, count) in cases.items():
            with self.subTest(path=path):
                self.assertEqual(len([v for v in found if v.startswith(path + ":")]), count, found)


if __name__ == "__main__":
    unittest.main()
