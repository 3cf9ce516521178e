import { targetFields } from '../importRules/importTypes';
import { weightColumnNote } from './fileColumns';
import type { ColumnMatch } from './columnMatching';
import { countText } from '../helpers/countText';
import { StepFrame, StepMoves } from './StepFrame';
import type { CsvImportWizardState } from './useCsvImportWizard';

function confidenceChip(match: ColumnMatch): { modifier: string; text: string } {
  if (match.targetField === null) return { modifier: 'unmapped', text: 'Not mapped' };
  if (match.confidence === 0) return { modifier: 'manual', text: 'Manual' };
  return { modifier: match.confidence >= 0.8 ? 'high' : 'review', text: `${Math.round(match.confidence * 100)}%` };
}

const examplesText = (examples: readonly string[] = []) =>
  examples.length === 0 ? 'No values in preview' : examples.join(' · ');

export function MapStep({ wizard }: { wizard: CsvImportWizardState }) {
  const { matches, source, entity, missingRequired } = wizard;
  const fields = targetFields(entity);
  const mappedCount = matches.filter((match) => match.targetField !== null).length;
  const weightColumn = matches.find((match) => match.targetField === 'pet.weight');
  const weightNote = weightColumn && weightColumnNote(weightColumn.sourceColumn);
  return (
    <StepFrame
      number={2}
      title="Match CSV columns to Tolvane"
      line="Every source column is shown. Review automatic matches and choose what happens to unknown columns."
      footer={
        <StepMoves
          backLabel="File selection"
          nextLabel="Validate records"
          canGoNext={wizard.canValidate}
          onBack={wizard.goBack}
          onNext={wizard.goForward}
        />
      }
    >
      <p className="mapping-summary">
        <span>{countText(mappedCount)} mapped</span>
        <span>{countText(matches.length - mappedCount)} not imported</span>
      </p>
      {missingRequired.length > 0 && (
        <div className="import-notice import-notice--warning" role="status">
          <strong>Required fields still need a source column</strong>
          <span>{missingRequired.map((field) => field.label).join(', ')}</span>
        </div>
      )}
      {weightNote && (
        <div className="import-notice import-notice--warning" role="status">
          <strong>{weightNote.title}</strong>
          <span>{weightNote.detail}</span>
        </div>
      )}
      <table className="mapping-table">
        <caption className="sr-only">CSV column mappings</caption>
        <thead>
          <tr>
            <th scope="col">Imported column</th>
            <th scope="col">Example values</th>
            <th scope="col">Tolvane field</th>
            <th scope="col">Match</th>
          </tr>
        </thead>
        <tbody>
          {matches.map((match, column) => {
            const chip = confidenceChip(match);
            const takenElsewhere = new Set(
              matches.filter((_, other) => other !== column).map((other) => other.targetField),
            );
            return (
              <tr key={match.sourceColumn}>
                <th scope="row" className="mapping-source">
                  {match.sourceColumn}
                </th>
                <td className="mapping-samples">{examplesText(source?.columnExamples[column])}</td>
                <td>
                  <div className="mapping-select-wrap">
                    <select
                      aria-label={`Map ${match.sourceColumn}`}
                      value={match.targetField ?? ''}
                      onChange={(event) => wizard.chooseTarget(column, event.target.value || null)}
                    >
                      <option value="">Do not import this column</option>
                      {fields.map((field) => (
                        <option key={field.key} value={field.key} disabled={takenElsewhere.has(field.key)}>
                          {field.required ? `${field.label} · Required` : field.label}
                        </option>
                      ))}
                    </select>
                  </div>
                </td>
                <td>
                  <span className={`mapping-confidence mapping-confidence--${chip.modifier}`}>{chip.text}</span>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <p className="mapping-legend">Automatic matches are suggestions. Tolvane will only import the mappings shown above.</p>
    </StepFrame>
  );
}
