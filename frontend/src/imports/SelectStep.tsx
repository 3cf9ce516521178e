import { FileSpreadsheet, LoaderCircle, UploadCloud } from 'lucide-react';
import { useId, useState, type DragEvent } from 'react';
import { PermissionReason, usePermissionGate } from '../shell/permissionGate';
import { separatorNames } from './csvParser';
import { ImportDataTable } from './ImportDataTable';
import { countOf, countText } from '../helpers/countText';
import { fileSizeText } from '../importRules/importFormatting';
import { lastImportSentence } from '../importRules/importWords';
import { isUnstartedImport } from '../importRules/unstartedImport';
import { importTypeInfo, importTypeList, type ImportType } from '../importRules/importTypes';
import { StepFrame } from './StepFrame';
import type { CsvImportWizardState } from './useCsvImportWizard';

const previewRows = 5;

function DropZone({ reading, onFile }: { reading: boolean; onFile: (file: File) => void }) {
  const [dragging, setDragging] = useState(false);
  const stop = (event: DragEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  return (
    <label
      className={`import-dropzone${dragging ? ' is-dragging' : ''}`}
      onDragEnter={(event) => {
        stop(event);
        setDragging(true);
      }}
      onDragOver={stop}
      onDragLeave={(event) => {
        stop(event);
        setDragging(false);
      }}
      onDrop={(event) => {
        stop(event);
        setDragging(false);
        const file = event.dataTransfer.files[0];
        if (file) onFile(file);
      }}
    >
      <input
        type="file"
        className="sr-only"
        accept=".csv,text/csv,text/plain"
        aria-label="Choose CSV file"
        disabled={reading}
        onChange={(event) => {
          const file = event.target.files?.[0];
          // Emptied so that choosing the same file again loads it again.
          event.target.value = '';
          if (file) onFile(file);
        }}
      />
      {reading ? (
        <span className="import-dropzone__title">
          <LoaderCircle className="import-spin" size={22} aria-hidden="true" />
          Reading your CSV…
        </span>
      ) : (
        <>
          <UploadCloud size={26} aria-hidden="true" />
          <span className="import-dropzone__title">Drop a CSV here</span>
          <span>or click to choose a file from this computer</span>
          <span className="import-dropzone__hint">CSV only · up to 25 MB · source files are never modified</span>
        </>
      )}
    </label>
  );
}

export function SelectStep({ wizard }: { wizard: CsvImportWizardState }) {
  const typeId = useId();
  const { source, entity } = wizard;
  // Reading the file changes nothing; checking and importing it need the permission.
  const gate = usePermissionGate('data.manage');
  return (
    <StepFrame
      number={1}
      title="Choose what you’re importing"
      line="Select a record type and one exported CSV file. Tolvane only reads the file here."
      footer={
        <>
          <PermissionReason gate={gate} />
          <button
            type="button"
            className="button button--primary"
            disabled={!wizard.canMap || gate.refused}
            aria-describedby={gate.describedBy}
            onClick={wizard.goForward}
          >
            Map CSV columns
          </button>
        </>
      }
    >
      <div className="import-form-field">
        <label htmlFor={typeId}>Record type</label>
        <div className="import-select-wrap">
          <select
            id={typeId}
            value={entity}
            disabled={wizard.reading}
            onChange={(event) => wizard.chooseEntity(event.target.value as ImportType)}
          >
            {importTypeList.map((type) => (
              <option key={type.value} value={type.value}>
                {type.label}
              </option>
            ))}
          </select>
        </div>
        <p className="import-form-field__hint">{importTypeInfo(entity).description}</p>
      </div>
      {wizard.lastImport && (
        <p className={isUnstartedImport(wizard.lastImport) ? 'import-notice import-notice--warning' : 'import-last-run'}>
          {lastImportSentence(wizard.lastImport)}
        </p>
      )}
      {source ? (
        <div className="import-source-card">
          <FileSpreadsheet size={22} aria-hidden="true" />
          <div>
            <strong>{source.name}</strong>
            <span>
              {fileSizeText(source.size)} · {countOf(source.rowCount, 'data row')} · {countOf(source.headers.length, 'column')}
            </span>
            <span>{source.encodingLine}</span>
            <span>Columns separated by {separatorNames[source.separator].many}.</span>
          </div>
          <button type="button" className="button button--quiet" onClick={wizard.removeFile}>
            Remove
          </button>
        </div>
      ) : (
        <DropZone reading={wizard.reading} onFile={(file) => void wizard.loadFile(file)} />
      )}
      {wizard.fileError && (
        <div className="import-notice import-notice--danger" role="alert">
          <strong>This file could not be previewed</strong>
          <span>{wizard.fileError}</span>
        </div>
      )}
      {source && (
        <section className="import-preview-card" aria-label="Parsed preview">
          <p className="page-eyebrow">PARSED PREVIEW</p>
          <h3>First rows in {source.name}</h3>
          <p>
            Showing {countText(Math.min(previewRows, source.rowCount))} of {countText(source.rowCount)}
          </p>
          <ImportDataTable
            caption="First records from the selected CSV"
            rowHeading="Row"
            columns={source.headers}
            rows={source.firstRows.slice(0, previewRows).map((cells, index) => ({ row: index + 2, cells }))}
          />
        </section>
      )}
    </StepFrame>
  );
}
