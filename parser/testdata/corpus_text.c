/* Parser test input: bare text holding a double-quoted run and a line break. */
Plain text only, "quoted run" and
newlines.
