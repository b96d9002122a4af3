/* Nothing of the Glk interface is needed by Gargoyle's font lookup. */
