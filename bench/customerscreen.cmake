# The customers screen on a generated database (see README).
