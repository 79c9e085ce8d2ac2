# The pages of the user manual, copied beside the program into the folder "help".
set(BELVARO_HELP_FILES
  index.html
  erste-schritte.html
  bildschirme.html
  vorgang.html
  drucken.html
  importe.html
  datenbank.html
  daten.html
  belvaro.css
)
