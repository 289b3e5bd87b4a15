// Raw print sources go here.
