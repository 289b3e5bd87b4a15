// Report engine sources go here.
