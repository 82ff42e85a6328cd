# The save paths, each a tree under $R made by setup_PATH and a user the program runs as.
# Sourced by session.sh. Each sets RUN_AS (a user name, or root) and GROUPS_OPT (setpriv's
# group options), OWNER, the user who must be able to read the data file's copy, and EDIT,
# what the user changes before 終了, and BASE_BOXES, the message boxes every start shows.
EDIT=add_record BASE_BOXES=0
add_record() { click_on cmdFF; type_text "New Two"; keys_changing_label alt+u; }
# A new file: the window opens on record 1, new.
first_record() { type_text "New One"; keys_changing_label alt+u; }
# The window holds the first 100 records; the first one is changed.
change_first() { type_text "New"; keys alt+u; sleep 0.3; }
old_lines() { printf '"Old One",2,"",12,1,0,0\r\n'; }
many_lines() { for i in $(seq 1 120); do printf '"Person %03d",2,"",12,1,0,0\r\n' "$i"; done; }
folders() { # folders OWNER: the data home, runtime folder and home, OWNER's
  mkdir -p "$R/data/nadarimu/A" "$R/run" "$R/home"
  chmod 700 "$R/run"
  chown -R "$1" "$R/data" "$R/run" "$R/home"
}

# The first save: no file and no folder of the program's yet, so the save makes them.
setup_first() { RUN_AS=root OWNER=root EDIT=first_record; folders root; rm -r "$R/data/nadarimu"; }
setup_normal() { RUN_AS=root OWNER=root; folders root; old_lines >"$DATA_FILE"; }
setup_over100() { RUN_AS=root OWNER=root EDIT=change_first BASE_BOXES=1; folders root; many_lines >"$DATA_FILE"; }
setup_hardlink() { setup_normal; ln "$DATA_FILE" "$R/data/nadarimu/別名.txt"; }
# Root (sudo with the user's home) over a file of nobody's, in nobody's folders.
setup_otherowner() {
  RUN_AS=root OWNER=nobody
  folders nobody
  chown root "$R/run"
  old_lines >"$DATA_FILE"
  chown nobody:nogroup "$DATA_FILE"
}
# A shared folder with the sticky bit, the file root:users 0664, the program run by nobody as
# a member of users: the rename over root's file is refused, so it is written in place.
setup_sticky() {
  RUN_AS=nobody OWNER=nobody GROUPS_OPT=--groups=users
  folders nobody
  chown root "$R/data/nadarimu/A"
  chmod 1777 "$R/data/nadarimu/A"
  old_lines >"$DATA_FILE"
  chown root:users "$DATA_FILE"
  chmod 0664 "$DATA_FILE"
}
# The same under a folder of root's: the copy cannot go beside the drive folder.
setup_copyfallback() { setup_sticky; chown root "$R/data/nadarimu"; chmod 755 "$R/data/nadarimu"; }
