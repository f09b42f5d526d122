"""Menu commands that build, read and change menus, from the product's page (its table allows them)."""
import unittest

from harness import E2ETestCase

ITEM_FORMS = ("data did not match any accepted menu item form: an item reference, a predefined item, a check item, "
              "an icon item, a submenu, or a plain item")
PAYLOAD_ERROR = "invalid args `items` for command `append`: " + ITEM_FORMS
NEW_OPTIONS = "invalid args `options` for command `new`: "
PREDEFINED_FORMS = "data did not match any predefined menu item: a predefined item name, or {\"About\": record or null}"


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
        self.assertEqual([e["err"] for e in r["newOptionErrors"]], [
            NEW_OPTIONS + ITEM_FORMS,
            NEW_OPTIONS + PREDEFINED_FORMS,  # an unknown name
            NEW_OPTIONS + PREDEFINED_FORMS,  # a bare "About"
            NEW_OPTIONS + "invalid type: integer `5`, expected a string",  # an About record's name
            NEW_OPTIONS + "invalid type: string \"yes\", expected a boolean",
            "expected RGBA image data, found a file path",  # no native icon of that name: an image path
        ])
        self.assertEqual([e.get("err") for e in r["iconErrors"]], [
            "The length of the `rgba` argument (5) isn't divisible by 4, making it impossible to interpret as 32bpp "
            "RGBA pixels.",
            "The specified dimensions (1x0) must be greater than zero.",
            "The length of the `rgba` argument (3) isn't divisible by 4, making it impossible to interpret as 32bpp "
            "RGBA pixels.",
            "The specified dimensions (2x1) don't match the number of pixels supplied by the `rgba` argument (1). For "
            "those dimensions, the expected pixel count is 2.",
            "The specified dimensions (0x1) must be greater than zero.",
            "The specified dimensions (1x2) don't match the number of pixels supplied by the `rgba` argument (1). For "
            "those dimensions, the expected pixel count is 2.",
            None,  # a sound image is taken
        ])
        self.assertEqual(r["defaultTitles"], ["Quorvane", "File", "Edit", "View", "Window", "Help"])


if __name__ == "__main__":
    unittest.main()
