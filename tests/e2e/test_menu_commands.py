"""Menu commands that build, read and change menus, from the product's page (its table allows them)."""
import unittest

from harness import E2ETestCase

PAYLOAD_ERROR = ("invalid args `items` for command `append`: data did not match any accepted menu item form: an item "
                 "reference, a predefined item, a check item, an icon item, a submenu, or a plain item")


class MenuCommands(E2ETestCase):
    def test_building_reading_and_changing_menus(self):
        self.serve_root("menus.html")
        self.launch()
        r = self.report("menus")["results"]
        (rid_a, id_a), (rid_b, id_b) = r["plain"][0]["ok"], r["plain"][1]["ok"]
        self.assertEqual(int(id_b), int(id_a) + 1)  # generated identifiers from one counter
        self.assertNotEqual(rid_a, rid_b)
        self.assertEqual(r["menu"]["ok"][1], "top")
        self.assertEqual([k for _, k in r["items"]], ["Predefined", "Check", "Check"])
        self.assertEqual(r["items"][1][0], "wrap")
        self.assertTrue(r["freshIds"])
        self.assertEqual(r["text"], [{"ok": "Bold"}, {"ok": "&Copy"}])
        self.assertEqual(r["isCheckedOfPlain"], {"err": f"The resource id {rid_a} is invalid."})
        self.assertEqual(r["setChecked"], [{"ok": None}, {"ok": False}])
        self.assertEqual(r["appendToItem"], {"err": "unexpected menu item kind"})
        self.assertEqual(r["getGrandchild"], {"ok": None})
        self.assertEqual(r["getWrap"]["ok"][1:], ["wrap", "Check"])
        self.assertEqual(r["order"], ["B", "C", "D", "A", "old"])
        self.assertEqual(r["removeAtPastEnd"], {"ok": None})
        self.assertEqual(r["removeAt"]["ok"][1:], ["B", "MenuItem"])
        self.assertEqual(r["removeStranger"],
                         {"err": "menu error: This menu item is not a child of this `Menu` or `Submenu`"})
        self.assertEqual(r["badAccelerator"],
                         {"err": "menu error: Couldn't recognize \"Banana\" as a valid key for an accelerator"})
        self.assertEqual(r["badRid"], {"err": "The resource id 1 is invalid."})
        self.assertEqual(r["badPayload"], {"err": PAYLOAD_ERROR})
        self.assertEqual(r["partWay"], {"err": "The resource id 4242 is invalid."})
        self.assertEqual(r["afterPartWay"], ["C", "D", "A", "old", "kept"])
        self.assertEqual(r["defaultTitles"], ["Quorvane", "File", "Edit", "View", "Window", "Help"])


if __name__ == "__main__":
    unittest.main()
