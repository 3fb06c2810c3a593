# Sources and tests of one area of the program, kept apart so that parallel
# work on the areas does not collide in one list.
