# An rst2pdf extension (rst2pdf -e pdf_metadata.py): rst2pdf gives the
# PDF's document information only a title and the author of a docinfo
# field, which would also print on the cover. The build names the manual's
# author, subject and creator in the environment, and this hands them to
# the document as it is made.
import os

FIELDS = {
    'author': 'CINDRAL_PDF_AUTHOR',
    'subject': 'CINDRAL_PDF_SUBJECT',
    'creator': 'CINDRAL_PDF_CREATOR',
}


def install(createpdf, options):
    missing = [name for name in FIELDS.values() if not os.environ.get(name)]
    if missing:
        raise SystemExit('pdf_metadata: %s not set' % ', '.join(missing))
    info = {field: os.environ[name] for field, name in FIELDS.items()}
    base = createpdf.FancyDocTemplate

    class ManualDocTemplate(base):
        def __init__(self, *args, **kwargs):
            kwargs.update(info)
            super().__init__(*args, **kwargs)

    createpdf.FancyDocTemplate = ManualDocTemplate
