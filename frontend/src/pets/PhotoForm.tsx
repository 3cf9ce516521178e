import { useId, useState, type FormEvent } from 'react';
import { useSubmission } from '../components/useSubmission';
import { DrawerPanel } from '../components/DrawerPanel';
import { FormActions } from '../components/FormActions';
import { FormField } from '../components/FormField';
import { InlineNotice } from '../components/InlineNotice';
import type { PetPhotoInput } from '../repository/records';
import { isDesktopShell } from '../runtime/bridge';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

interface PhotoFormProps {
  petName: string;
  onAdd: (input: PetPhotoInput) => Promise<void>;
  onClose: () => void;
}

/** Adds a photo: on the desktop a file chosen on disk, which the repository copies into its own folder. */
export function PhotoForm({ petName, onAdd, onClose }: PhotoFormProps) {
  const id = useId();
  const desktop = isDesktopShell();
  const [input, setInput] = useState({ path: '', thumbnailPath: '', caption: '', isPrimary: false });
  const [picking, setPicking] = useState(false);
  const { busy, error, setError, submit: run } = useSubmission();

  const choose = async () => {
    setPicking(true);
    setError(undefined);
    try {
      const { choosePhotoFiles } = await import('../helpers/files');
      const [path] = await choosePhotoFiles(false, 'Choose a pet photo');
      if (path !== undefined) setInput((current) => ({ ...current, path, thumbnailPath: '' }));
    } catch (failure) {
      setError(failureSentence(failure, saveFailedSentence));
    } finally {
      setPicking(false);
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (input.path.trim() === '') {
      setError(desktop ? 'Choose a photo file, or paste its path.' : 'Enter the relative path of the photo.');
      return;
    }
    void run(() => onAdd(input));
  };

  return (
    <DrawerPanel
      title={`Add photo for ${petName}`}
      eyebrow="PET PHOTOS"
      description="Add metadata for a photo stored in Tolvane’s business-data directory."
      onClose={onClose}
    >
      <form className="record-form" onSubmit={submit} noValidate>
        <InlineNotice tone="info">
          {desktop
            ? "The selected photo file is copied into Tolvane's protected business-data folder."
            : 'This browser build stores photo paths only; the desktop application copies real files.'}
        </InlineNotice>
        {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
        <fieldset>
          {desktop && (
            <div className="form-field form-field--full">
              <button type="button" className="button" onClick={() => void choose()} disabled={picking}>
                {picking ? 'Opening file picker…' : 'Choose photo file'}
              </button>
            </div>
          )}
          <FormField
            label={desktop ? 'Selected file' : 'Relative photo path'}
            htmlFor={`${id}-path`}
            hint={desktop ? 'Use Choose photo file, or paste a file path.' : 'For example: photos/pet-photos/luna-profile.jpg'}
            required
            span="full"
          >
            <input id={`${id}-path`} required value={input.path} onChange={(event) => setInput({ ...input, path: event.target.value })} />
          </FormField>
          <FormField label="Thumbnail path" htmlFor={`${id}-thumbnail`} span="full">
            <input
              id={`${id}-thumbnail`}
              value={input.thumbnailPath}
              onChange={(event) => setInput({ ...input, thumbnailPath: event.target.value })}
            />
          </FormField>
          <FormField label="Caption" htmlFor={`${id}-caption`} span="full">
            <input id={`${id}-caption`} value={input.caption} onChange={(event) => setInput({ ...input, caption: event.target.value })} />
          </FormField>
          <label className="record-check form-field--full">
            <input
              type="checkbox"
              checked={input.isPrimary}
              onChange={(event) => setInput({ ...input, isPrimary: event.target.checked })}
            />
            Make this the profile photo
          </label>
        </fieldset>
        <FormActions submitLabel="Add photo" onCancel={onClose} busy={busy} />
      </form>
    </DrawerPanel>
  );
}
