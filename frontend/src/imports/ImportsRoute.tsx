import { CsvImportWizard } from './CsvImportWizard';

/** The screen at "/settings/imports". */
export default function ImportsRoute() {
  return (
    <div className="import-page">
      <CsvImportWizard />
    </div>
  );
}
